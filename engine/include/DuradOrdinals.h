/*
 * Pairs each exported engine function name with a fixed number in one constant table that code can
 * scan. The entries run from 1 to 72 in order, one per number with no gaps, so an entry's number
 * is its array index plus one and kLastDuradOrdinal equals the entry count. Appending a function
 * means adding the next number at the end and raising that constant with it; otherwise the two
 * disagree.
 */
#pragma once
// The fixed numbers of the engine's exported functions. The editor binds by name;
// the numbers document the interface and keep it stable. Only functions the library
// exports are listed.

namespace orlim {

struct DuradOrdinal {
    // Unique within the table; a number once listed keeps its name.
    int number;
    // Spelled exactly as the exported symbol so that a lookup by name finds it; it points to a
    // string literal that lives for the whole program.
    const char* name;
};

// Being inline constexpr, every file that includes this header shares the same single table, with
// no separate definition needed.
inline constexpr DuradOrdinal kDuradOrdinals[] = {
    {1, "musCreateDurad"},
    {2, "musDeleteDurad"},
    {3, "musFileName"},
    {4, "musFileOpen"},
    {5, "musFileSave"},
    {6, "musIsChanged"},
    {7, "musClear"},
    {8, "musGetMeasureIndex"},
    {9, "musGetMeasurePos"},
    {10, "musGetTrackName"},
    {11, "musSetTrackName"},
    {12, "musGetBeat"},
    {13, "musGetClef"},
    {14, "musGetTrackCount"},
    {15, "musDeleteNote"},
    {16, "musGetGMeasure"},
    {17, "musGetDuradLength"},
    {18, "musTimeToPos"},
    {19, "musPlay"},
    {20, "musEndPlay"},
    {21, "musGetTempo"},
    {22, "musGetTempoNext"},
    {23, "musGetLoud"},
    {24, "musGetLoudNext"},
    {25, "musGetPano"},
    {26, "musGetPanoNext"},
    {27, "musInsertTempo"},
    {28, "musDeleteTempo"},
    {29, "musInsertLoud"},
    {30, "musDeleteLoud"},
    {31, "musInsertPano"},
    {32, "musDeletePano"},
    {33, "musSetChanged"},
    {34, "musGetSourceCount"},
    {35, "musGetSource"},
    {36, "musInsertSource"},
    {37, "musDeleteSource"},
    {38, "musGetEffectCount"},
    {39, "musGetEffect"},
    {40, "musInsertEffect"},
    {41, "musDeleteEffect"},
    {42, "musInsertTrack"},
    {43, "musInsertBeat"},
    {44, "musInsertClef"},
    {45, "musInsertNote"},
    {46, "musDeleteClef"},
    {47, "musDeleteBeat"},
    {48, "musModifyNote"},
    {49, "musMoveTrack"},
    {50, "musNoteEdit"},
    {51, "musDeleteTrack"},
    {52, "musGetMBT"},
    {53, "musGetLevel"},
    {54, "musSetLevel"},
    {55, "musDelete"},
    {56, "musCopy"},
    {57, "musPaste"},
    {58, "musGetClipboard"},
    {59, "musIsPlaying"},
    {60, "musSaveWave"},
    {61, "musGetDuradInfo"},
    {62, "musSetDuradInfo"},
    {63, "musSetMIDPreset"},
    {64, "musCopyTrack"},
    {65, "musUndo"},
    {66, "musRedo"},
    {67, "musCanUndo"},
    {68, "musCanRedo"},
    {69, "musBeginEdit"},
    {70, "musEndEdit"},
    {71, "musTouchTrack"},
    {72, "musExportMidi"},
};

// The last ordinal; later functions are appended after it.
inline constexpr int kLastDuradOrdinal = 72;

} // namespace orlim
