// The SystemC library refers to sc_main although we use only its fixed-point
// types; a weak definition lets hosts and tests link without one.
extern "C" __attribute__((weak, visibility("default"))) int sc_main(int, char**) { return 0; }
