#include "console.h"

int main() {
    float peso = 0;
    float somatorio = 0;
    int quantidade = 0;
    float media;

    do {
        console::prompt("Introduzir o peso:\t");
        // Without a weight the list can never be closed: it ends here.
        if (console::scan("%f", &peso) == 0)
            break;
        if (peso >= 60) {
            quantidade = console::wrapping_add(quantidade, 1);
            somatorio = somatorio + peso;
        }
    } while (peso >= 0);

    media = console::quotient(somatorio, quantidade);
    console::print("Media dos pesos introduzidos:\t%f", static_cast<double>(media));
    return console::status();
}
