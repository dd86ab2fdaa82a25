/*
 * Prints a banner listing four vehicle types and asks for a type until one from 1 to 4 is given.
 * It then asks for an age and prints the road tax from a fixed table between two star rules.
 */
#include "console.h"

int main() {
    int tipo = 0;
    int anos = 0;
    int i;

    // Thirteen "* " pairs; the closing rules use fifteen.
    for (i = 0; i < 13; i++) {
        console::put('*');
        console::put(' ');
    }
    console::put('\n');
    console::line("Tipos de veiculo:");
    console::line("\tTipo 1");
    console::line("\tTipo 2");
    console::line("\tTipo 3");
    console::line("\tTipo 4");
    for (i = 0; i < 13; i++) {
        console::put('*');
        console::put(' ');
    }
    console::put('\n');

    do {
        console::prompt("Tipo do veiculo: ");
        // An answer that is no number would come back at every question.
        if (console::scan("%d", &tipo) == 0)
            return console::status();
        if (tipo > 4 || tipo <= 0)
            console::line("INVALIDO!");
    } while (tipo > 4 || tipo <= 0);

    console::prompt("Idade do veiculo: ");
    // The result is not checked: on a failed read anos keeps 0, and the vehicle counts as four
    // years old or younger.
    console::scan("%d", &anos);

    for (i = 0; i < 15; i++) {
        console::put('*');
        console::put(' ');
    }
    console::put('\n');
    // Example: type 3 at age 2 gives 150 euros and at age 99 gives 75. Type 4 falls to the last
    // branch.
    if (anos <= 4) {
        if (tipo == 1)
            console::line("O selo ira custar 45 euros.");
        else if (tipo == 2)
            console::line("O selo ira custar 125 euros.");
        else if (tipo == 3)
            console::line("O selo ira custar 150 euros.");
        else
            console::line("O selo ira custar 250 euros.");
    } else {
        if (tipo == 1)
            console::line("O selo ira custar 25 euros.");
        else if (tipo == 2)
            console::line("O selo ira custar 50 euros.");
        else if (tipo == 3)
            console::line("O selo ira custar 75 euros.");
        else
            console::line("O selo ira custar 150 euros.");
    }
    for (i = 0; i < 15; i++) {
        console::put('*');
        console::put(' ');
    }
    console::put('\n');
    return console::status();
}
