#include "console.h"

int main() {
    int tab[5] = {0, 0, 0, 0, 0};
    int i;
    float soma = 0;
    float media;

    for (i = 0; i < 5; i++) {
        console::prompt("Insira valor: ");
        console::scan("%d", &tab[i]);
    }
    for (i = 0; i < 5; i++) {
        // soma holds a whole number below 2^35, so the sum is exact in double
        // and rounded once, to single precision.
        soma = static_cast<float>(static_cast<double>(soma) + tab[i]);
        media = soma / 5;
        console::print("Media: %.2f\n", static_cast<double>(media));
    }
    return console::status();
}
