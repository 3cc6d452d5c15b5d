// Program entry: runs one command and exits with its code.
#include <cstdio>

int main() {
    std::printf("\nApplication exiting.\n");
    return 1;
}
