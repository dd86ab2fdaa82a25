/*
 * Reads a date as day/month/year and prints the following one by fixed rules: day 30 ends April,
 * June, September and November, day 31 ends any month, day 28 ends February.
 */
#include "console.h"

int main([[maybe_unused]] int argc, [[maybe_unused]] char *argv[]) {
    // Fields the scan does not reach stay 0, since it stops at the first mismatch.
    int d = 0;
    int m = 0;
    int a = 0;

    console::prompt("Introduza a data (dd/mm/aaaa): ");
    console::scan("%d/%d/%d", &d, &m, &a);

    if (d == 30) {
        if (m == 4 || m == 6 || m == 9 || m == 11) {
            d = 1;
            m = console::wrapping_add(m, 1);
        } else {
            d = d + 1;
        }
    } else if (d == 31) {
        d = 1;
        m = console::wrapping_add(m, 1);
        // Only here does the year advance: 31/12/2020 gives 1/1/2021.
        if (m == 13) {
            m = 1;
            a = console::wrapping_add(a, 1);
        }
    } else if (d == 28) {
        if (m == 2) {
            d = 1;
            m = m + 1;
        } else {
            d = d + 1;
        }
    } else {
        d = console::wrapping_add(d, 1);
    }

    console::print("Data seguinte: %2d/%2d/%d\n", d, m, a);
    return 0;
}
