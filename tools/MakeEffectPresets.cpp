// orlim-make-effpre OUTPUT.bin
//
// Writes the effect plug-in's presets file (effpre.bin) from the presets the plug-in
// knows itself, so that the shipped file and the plug-in's fallback never differ.

#include <cstdio>

#include "plugins/effect/EffectPresets.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orlim-make-effpre OUTPUT.bin\n");
        return 2;
    }
    if (!orlim::effect::writePresetFile(argv[1], orlim::effect::builtInPresets())) {
        std::fprintf(stderr, "orlim-make-effpre: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
