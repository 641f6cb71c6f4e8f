// "bodyconv.def": which body of the second and of the third animation file set stands for a body
// of the first. Lines read "body second third"; -1 means no conversion.
#pragma once

class BodyConversionTable {
public:
    static constexpr int ROWS = 16384;
    static constexpr const char* FILE_NAME = "bodyconv.def";

    // Reads the file from the installation folder; false when it is missing (table left at -1).
    static bool Load();
    // Fills the table from one text; lines longer than the reader's limit are cut.
    static void Parse(const char* text);
    static void Reset();
    // column 0: the second animation set, 1: the third; -1 for no conversion or a bad body.
    static int Get(int body, int column);
};

inline bool LoadBodyConversionTable()
{
    return BodyConversionTable::Load();
}
