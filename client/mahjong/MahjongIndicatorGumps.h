// The two markers of the board: the dealer indicator (four faces, four orientations) and the
// wall-break indicator. Each mirrors its record and jumps to the record's place; only the active
// player moves them. Dragged, they follow the pointer pixel by pixel, held on the board; the drop
// is sent when the place changed. The dealer indicator's double click shows its next face and the
// right button turns it.
#pragma once

#include "mahjong/MahjongGeometry.h"
#include "mahjong/MahjongPieces.h"

class MahjongTable;
struct MahjongDealerIndicator;
struct MahjongWallBreakIndicator;

// The shared drag and drop of the markers: held on the board at a one-pixel grid.
class CMahjongMarkerGump : public CMahjongPieceGump {
public:
    using CMahjongPieceGump::CMahjongPieceGump;

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

protected:
    MahjongTable* Table() const;
    // The table's active player may move the marker.
    bool MayMove() const;
    // The marker's orientation and nominal size for holding it on the board.
    virtual void Footprint(int& orientation, int& w, int& h) const = 0;
    // The record's place, and the drop of a changed one.
    virtual MahjongPosition RecordPosition() const = 0;
    virtual void Drop(MahjongTable& table, const MahjongPosition& pos) = 0;
    MahjongPosition Snapped() const;
};

class CMahjongDealerIndicatorGump : public CMahjongMarkerGump {
public:
    static constexpr int FACE_ART = 11300; // + face
    static constexpr int TOOLTIP_BASE = 1062710;

    explicit CMahjongDealerIndicatorGump(MahjongDealerIndicator* record);
    ~CMahjongDealerIndicatorGump() override;

    void Refresh() override;
    void ForgetRecord() override;
    void Action() override;
    void OnRButtonUp(int x, int y) override;
    void GetTooltip(std::u16string& out, int x, int y) override;

    // The text id naming a face.
    static int TooltipFor(int face);

private:
    void Footprint(int& orientation, int& w, int& h) const override;
    MahjongPosition RecordPosition() const override;
    void Drop(MahjongTable& table, const MahjongPosition& pos) override;

    MahjongDealerIndicator* record = nullptr;
};

class CMahjongWallBreakIndicatorGump : public CMahjongMarkerGump {
public:
    static constexpr int ART = 11320;

    explicit CMahjongWallBreakIndicatorGump(MahjongWallBreakIndicator* record);
    ~CMahjongWallBreakIndicatorGump() override;

    void Refresh() override;
    void ForgetRecord() override;
    // Anyone may press it (it comes to the front); only the active player moves it.
    void OnLButtonDown(int x, int y) override;
    // Only brings it to the front.
    void Action() override;
    void OnRButtonUp(int x, int y) override;

private:
    void Footprint(int& orientation, int& w, int& h) const override;
    MahjongPosition RecordPosition() const override;
    void Drop(MahjongTable& table, const MahjongPosition& pos) override;

    MahjongWallBreakIndicator* record = nullptr;
};
