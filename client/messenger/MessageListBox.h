// The mailbox window's message list: the stored headers grouped by correspondent, one row per
// group, with the group that holds the selection opened into one row per message (from, subject,
// date). A press selects (Shift stretches the selection), a press on what is already selected
// asks the window to open it.
#pragma once

#include "core/KeptPtr.h"
#include "messenger/MailListPane.h"

#include <vector>

class HTMLBox;
class MessageListBox;

class MessageRowGump : public MailRowGump {
public:
    MessageRowGump(MessageListBox* pane, int index, bool selected, int x, int y, int w);

    int messageIndex = 0;
    bool selected = false;
    KeptPtr<HTMLBox> boxes[3];
    int columns[3] = {};

protected:
    void Pressed(MailListPane& pane) override;
};

class MessageGroupRowGump : public MailRowGump {
public:
    MessageGroupRowGump(MessageListBox* pane, int firstIndex, bool expanded, int x, int y, int w);

    int firstIndex = 0;
    bool expanded = false;
    KeptPtr<HTMLBox> box;

protected:
    void Pressed(MailListPane& pane) override;
};

class MessageListBox : public MailListPane {
public:
    // Asked of the window when the player presses what is already selected.
    static constexpr int OPEN_COMMAND = 49;

    MessageListBox(CGump* parentWindow, int id);

    // A negative column takes its default.
    void Layout(int px, int py, int w, int h, int fromColumn, int subjectColumn, int dateColumn);
    void LayoutPane(int px, int py, int w, int h) override { Layout(px, py, w, h, -1, -1, -1); }
    void Rebuild() override;
    void BuildRows();

    // The row presses, after the window had the press.
    void OnMessagePressed(int index);
    void OnGroupPressed(int firstIndex, bool wasExpanded);

    // The selection as a range of message indices; (-1, -1) when nothing is selected.
    int selFirst = -1, selLast = -1;
    int fromX = 0, subjectX = 0, dateX = 0;
    std::vector<KeptPtr<MessageGroupRowGump>> groupsBefore;
    std::vector<KeptPtr<MessageRowGump>> messageRows;
    std::vector<KeptPtr<MessageGroupRowGump>> groupsAfter;

private:
    void DrawHeading();
    void ClearRows();
};
