/*
 * Asks for an age, prints its age band, and exits with status 1 if no integer was read.
 */
#include "console.h"

int main() {
    // If the read fails, idade stays 0, so the program prints "Bebe".
    int idade = 0;

    console::line("Coloque a idade: ");
    console::scan("%d", &idade);

    // Each bound is inclusive and the bounds are tested in order: 18 gives "Adolescente", 19 gives
    // "Adulto".
    if (idade <= 4)
        console::line("Bebe");
    else if (idade <= 10)
        console::line("Crianca");
    else if (idade <= 18)
        console::line("Adolescente");
    else if (idade <= 50)
        console::line("Adulto");
    else
        console::line("Velho");
    return console::status();
}
