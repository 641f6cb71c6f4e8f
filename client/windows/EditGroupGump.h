// CEditGroupGump: the small dialog that renames or deletes one skill group (opened by a double
// click on the group's row). Rename (and Enter) takes a non-empty name; Delete moves the group's
// skills to the first group; Cancel and Escape close it. Every change is saved at once.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

class CInputControlGump;

class CEditGroupGump : public CGump {
public:
    static constexpr int WIDTH = 200;
    static constexpr int HEIGHT = 120;
    static constexpr int FRAME_ART = 5100;
    static constexpr int FIELD_ART = 5210;
    static constexpr int FIELD_FOCUS_ART = 5213;
    // The field's art is the left end of a bar drawn across this width.
    static constexpr int FIELD_WIDTH = 160;
    static constexpr int RENAME_ART = 5050;
    static constexpr int DELETE_ART = 5052;
    static constexpr int MAX_NAME = 12;

    explicit CEditGroupGump(int group);

    void Rename();
    void Delete();
    void Close();

    void OnEnter() override;
    void OnEscape() override;
    void OnKey(int key) override;
    bool IsDisposable() override { return false; }

    int group = 0;
    KeptPtr<CInputControlGump> field;
};
