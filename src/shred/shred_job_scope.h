// The targets of one shred job, told to the shredding engine before the job's first engine
// call and withdrawn after its last. The engine then overwrites a file with several names
// (hard links) when all its names lie among the job's targets, even when they are spread
// over several targets; without the scope every call's own target is the whole job, and
// such a file is left alone unless "/force" is given.
#pragma once

#include <string>
#include <vector>

#include "foundation/engine_module.h"

namespace knr {

class ShredJobScope {
public:
    // Tells the engine the job's targets, as they will be handed to KNRShredFile or
    // KNRShredFileByDate on this thread. The engine module stays loaded while the scope
    // lives, so what it was told survives the wrappers' load and unload of each call. A
    // module that cannot be loaded is reported by the wrappers; the scope stays silent.
    explicit ShredJobScope(const std::vector<std::string>& targets);
    ~ShredJobScope();
    ShredJobScope(const ShredJobScope&) = delete;
    ShredJobScope& operator=(const ShredJobScope&) = delete;

private:
    EngineModule module_;
    bool begun_ = false;
};

}  // namespace knr
