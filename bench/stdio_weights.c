/* The weight loop as a plain C stdio program, for comparison. */
#include <stdio.h>

int main(void) {
    float peso, somatorio = 0, media;
    int quantidade = 0;
    do {
        printf("Introduzir o peso:\t");
        if (scanf("%f", &peso) != 1)
            return 1;
        if (peso >= 60) {
            quantidade++;
            somatorio += peso;
        }
    } while (peso >= 0);
    media = somatorio / quantidade;
    printf("Media dos pesos introduzidos:\t%f", media);
    return 0;
}
