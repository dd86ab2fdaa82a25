/* The type question as a plain C stdio loop: what vehicletax is timed against. */
#include <stdio.h>

int main(void) {
    int tipo = 0;
    do {
        printf("Tipo do veiculo: ");
        if (scanf("%d", &tipo) != 1)
            return 1;
        if (tipo > 4 || tipo <= 0)
            puts("INVALIDO!");
    } while (tipo > 4 || tipo <= 0);
    return 0;
}
