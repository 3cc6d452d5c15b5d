/* A module for the loader tests: one export that answers its argument plus one. */
__attribute__((visibility("default"))) int KnrTestIncrement(int value) { return value + 1; }
