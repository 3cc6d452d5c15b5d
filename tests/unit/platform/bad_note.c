/* A module whose version section holds a note of another owner and no version. */
#include <stdint.h>

struct foreign_note {
    uint32_t name_size;
    uint32_t desc_size;
    uint32_t type;
    char name[4];
};

__attribute__((section(".note.knr.version"), used, aligned(4)))
static const struct foreign_note knr_foreign_note = {4, 0, 1, "XYZ"};

__attribute__((visibility("default"))) int KnrTestNothing(void) { return 0; }
