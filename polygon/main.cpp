/*
 * Asks for a number of sides and, from 3 to 6 except 5, a side length. It prints a triangle's
 * perimeter or a square's area.
 */
#include "console.h"

int main() {
    int lados = 0;
    int medida = 0;
    int perimetro;
    int area;

    console::prompt("N. de lados: ");
    console::scan("%d", &lados);

    if (lados == 5) {
        console::line("Pentagono");
        return 0;
    }
    if (lados > 6 || lados < 3) {
        console::line("Nao ha dados!");
        return 0;
    }

    console::prompt("Medida de cada lado: ");
    console::scan("%d", &medida);

    if (lados == 3) {
        console::line("Triangulo");
        // The product wraps in 32-bit two's complement rather than overflowing: a side of
        // 1000000000 gives -1294967296.
        perimetro = console::wrapping_mul(3, medida);
        console::print("O seu perimetro e de %d\n", perimetro);
    } else if (lados == 4) {
        console::line("Quadrado");
        area = console::wrapping_mul(medida, medida);
        console::print("A sua area e de %d\n", area);
    }
    return 0;
}
