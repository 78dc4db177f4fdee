// The distribution drivers called through one signature: which, the arguments in order
// (P, Q, then the distribution's), status and bound.
#pragma once

template <auto F>
int call4(int *w, double *a, int *s, double *b) {
    return F(w, a, a + 1, a + 2, a + 3, s, b);
}
template <auto F>
int call5(int *w, double *a, int *s, double *b) {
    return F(w, a, a + 1, a + 2, a + 3, a + 4, s, b);
}
template <auto F>
int call6(int *w, double *a, int *s, double *b) {
    return F(w, a, a + 1, a + 2, a + 3, a + 4, a + 5, s, b);
}
