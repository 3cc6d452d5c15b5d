// A module that carries the engine's file name but not its exports: the binding must report
// the missing export and answer 0.
extern "C" __attribute__((visibility("default"))) int KNRShreddingVersion() { return 1; }
