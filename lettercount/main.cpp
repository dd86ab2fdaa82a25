/*
 * Reads one line and prints how many of its characters equal its first non-blank one, ignoring
 * case and counting that character itself.
 */
#include "console.h"

static int contaPrimeiro(const char *str) {
    int i = 0;
    while (str[i] != '\0' && console::is_blank(str[i]))
        i++;
    // On an empty or all-blank line this is the terminator, which the loop never reaches, so the
    // count is 0.
    char caracter = console::upper(str[i]);

    int contador = 0;
    for (i = 0; str[i] != '\0'; i++)
        if (console::upper(str[i]) == caracter)
            contador++;
    return contador;
}

int main() {
    char string[1000];

    console::line("\t\t\t --\\conta letras//-- \n");
    console::prompt("Introduza a string: ");
    console::read_line(string, sizeof string);
    console::print("\nAparece %d vezes", contaPrimeiro(string));
    return console::status();
}
