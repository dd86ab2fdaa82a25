/* The smallest C program that writes with stdio: the floor for start-up. */
#include <stdio.h>

int main(void) {
    printf("Data seguinte: %2d/%2d/%d\n", 1, 3, 2023);
    return 0;
}
