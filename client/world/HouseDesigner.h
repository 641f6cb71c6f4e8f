// Designing a customisable house in place: the house, the tool and part chosen in the design
// window, the storey being built and how each storey is shown, the part tables and the check
// grid. Every edit goes to the server as a 0xD7 sub-command and is applied at once to the local
// picture of the house and to its cached design.
#pragma once

#include "core/KeptPtr.h"
#include "world/HouseDesignGrid.h"
#include "world/HouseTables.h"
#include "world/Multi.h"
#include "world/Obj.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// An empty floor cell of an upper storey, drawn translucent in its storey's hue.
class CDesignTileObj : public CObj {
public:
    static constexpr int GRAPHIC = 1174;
    CDesignTileObj(int x, int y, int z, uint16_t hue);
    ~CDesignTileObj() override;
    void Release() override { delete this; }
    // Translucent, without touching the tile's own flags.
    uint32_t GetTileFlags() const override;
};

// What the designer asks of the protocol, the windows and the shell.
class HouseDesignerServices {
public:
    virtual ~HouseDesignerServices() = default;
    // 0xD7 from the player with 32-bit arguments.
    virtual void sendCommand(uint16_t /*sub*/, const std::vector<uint32_t>& /*args*/) = 0;
    virtual void systemMessage(const char* /*text*/, int /*hue*/, int /*font*/) = 0;
    virtual void openDesignWindow(int /*x*/, int /*y*/) = 0;
    virtual void closeDesignWindow() = 0;
    virtual void redrawDesignWindow() = 0;
    // A part the pick tool found, shown in the design window (kind as HousePartKind).
    virtual void showPartInWindow(int /*tile*/, int /*kind*/, int /*category*/, int /*key*/,
                                  bool /*alternate*/) = 0;
    // The shell's client-side target, answered through HouseDesigner::OnTarget.
    virtual void beginTargeting() = 0;
    virtual void endTargeting() = 0;
    // The world cell under the pointer with its y raised by `yOffset` pixels; false when the
    // pointer is over no land of the world view.
    virtual bool pointerCell(int /*yOffset*/, int& /*x*/, int& /*y*/) = 0;
    // The world object drawn under the pointer, null when none.
    virtual CObj* objectAtPointer() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullHouseDesignerServices : public HouseDesignerServices {
public:
    void sendCommand(uint16_t /*sub*/, const std::vector<uint32_t>& /*args*/) override {}
    void systemMessage(const char* /*text*/, int /*hue*/, int /*font*/) override {}
    void openDesignWindow(int /*x*/, int /*y*/) override {}
    void closeDesignWindow() override {}
    void redrawDesignWindow() override {}
    void showPartInWindow(int /*tile*/, int /*kind*/, int /*category*/, int /*key*/,
                          bool /*alternate*/) override
    {
    }
    void beginTargeting() override {}
    void endTargeting() override {}
    bool pointerCell(int /*yOffset*/, int& /*x*/, int& /*y*/) override { return false; }
    CObj* objectAtPointer() override { return nullptr; }
};

// A component drawn in a hue of its own while a tool points at it.
struct HouseHighlight {
    uint16_t graphic = 0;
    uint16_t hue = 0;
    int x = 0, y = 0, z = 0; // world position
};

class HouseDesigner {
public:
    enum Mode {
        NONE = -1,
        PLACE = 0,
        ERASE = 1,
        PLACE_WALL = 2,
        STAIRCASE = 3,
        STAIR_PIECE = 4,
        PICK = 5,
        IDLE = 6
    };
    enum Command : uint16_t {
        CMD_BACKUP = 2,
        CMD_RESTORE = 3,
        CMD_COMMIT = 4,
        CMD_ERASE = 5,
        CMD_PLACE = 6,
        CMD_CLOSE = 12,
        CMD_STAIRCASE = 13,
        CMD_SYNCH = 14,
        CMD_CLEAR = 16,
        CMD_LEVEL = 18,
        CMD_REVERT = 26
    };
    static constexpr int FLOOR_TILE = 12788; // the plain floor put back where a floor was erased
    static constexpr int UNSET_Z = -999;

    struct Bounds {
        int minX = 0, maxX = 0, minY = 0, maxY = 0; // world cells; maxY includes the row in front
    };

    static HouseDesigner& Get();
    static void SetServices(HouseDesignerServices* services);
    static HouseDesignerServices& Services();

    // The server's actions.
    void StartDesign(uint32_t serial);
    void EndDesign();
    void AddComponent(uint32_t serial, const MultiComponentRecord& record);
    void RemoveComponent(uint32_t serial, const MultiComponentRecord& record);
    // A new design of the designed house arrived.
    void DesignArrived(uint32_t serial);

    // The design window.
    void SetMode(int mode);
    void SetSelectedPart(int part) { m_selected = part; }
    int SelectedPart() const { return m_selected; }
    // The tools: each ends any targeting and highlight, then targets again with its ghost (a
    // placing tool needs a selected part).
    void ArmPlaceTool();
    void ArmEraseTool();
    void ArmPickTool();
    void ArmStairsTool();
    void EndTool();
    void ClearHighlights();
    const std::vector<HouseHighlight>& Highlights() const { return m_highlights; }
    // The house whose multi data covers a world cell (with the row in front), null when none.
    CDynamicObj* FindHouseAt(int x, int y);
    void SetHouseSerial(uint32_t serial)
    {
        m_house = serial;
        m_boundsCached = false;
    }
    void SelectLevel(int level);
    void CycleLevelView(int level);
    void ResetLevelViews();
    void RefreshLevels();
    int LevelView(int level) const { return level >= 1 && level <= 4 ? m_views[level - 1] : 0; }
    void SendCommand(Command command);
    // The commit button: only a legal design is sent.
    bool Commit();
    void CloseDesign();

    // The tools' target result: erase, place at the pointer, or pick the clicked part.
    void OnTarget(CObj* clicked);
    // The placing tools at the pointer's cell: re-armed, then placed when the cell allows it.
    bool PlaceAtCursor();
    bool PlaceStairsAtCursor();
    // Pick: the clicked part's page and record shown in the design window.
    bool PickObject(CObj* clicked);
    // Highlights what the armed tool would meet under the pointer and tints the ghost; only when
    // the pointer's cell or object changed, unless forced.
    void UpdateHover(bool force);
    // The vertical pixel shift between the ground and the storey being built.
    int GetViewZOffset();

    // Placing and erasing at a world cell.
    bool PlaceAt(int x, int y);
    bool EraseObject(CObj* clicked);
    bool CanPlace(int x, int y);
    // The selected staircase's records added at the given house offsets, each replacing what it
    // covers; the server was told already.
    void PlaceStaircaseLocally(int16_t dx, int16_t dy, int16_t dz);
    // Whether a component of the house stands in the world box (corners included); `tall` skips
    // floor-height parts, a table keeps only its tiles.
    bool AnyComponentInBox(int x0, int y0, int x1, int y1, int zLow, int zHigh, bool tall,
                           const HouseComponentTable* table);
    // A stair piece's place in its staircase: 0 the block, 1-4 the four facings, -1 none.
    int GetStairPieceKind(int tile) const;
    // An empty-floor mark of an upper storey, shown only to a player standing as high.
    void AddPlaceholder(int x, int y, int z);

    // The renderer's questions.
    bool InDesignMode();
    int GetDesignHue(const CObj* obj);
    bool IsHiddenWhileDesigning(const CObj* obj);
    void UpdatePlaceholderVisibility();
    // While a placing tool is armed in design mode: the height the preview's ghosts stand at.
    bool PreviewHeight(int& z);

    // Counts and limits.
    int ComponentCount() const { return m_components; }
    int FixtureCount() const { return m_fixtures; }
    int MaxComponents();
    int MaxFixtures() { return MaxComponents() / 20; }
    int DesignCost() const { return m_components * 500; }
    bool CountsChanged();
    int LevelCount();
    int CurrentLevel();
    void CountComponents();
    bool GetHouseBounds(Bounds& out);

    // Storey z ranges (world z); storeys 0 and 1 merged for erasing and hovering.
    int LevelLowZ(int level);
    int LevelHighZ(int level);

    void RebuildFloorPlaceholders();
    void ReplaceAt(const MultiComponentRecord& record, int span);
    void RemoveStaircase(const MultiComponentRecord& piece);
    void RemoveAllAt(int x, int y, bool floorsToo);

    int Mode() const { return m_mode; }
    uint32_t HouseSerial() const { return m_house; }
    const HousePartTables* Tables() const { return m_tables.get(); }
    const HouseDesignGrid* Grid() const { return m_grid.get(); }
    const std::vector<KeptPtr<CDesignTileObj>>& Placeholders()
    {
        prunePlaceholders();
        return m_placeholders;
    }
    void Reset();

private:
    CDynamicObj* house() const;
    int baseZ();
    bool isDoorOrTeleporter(int tile) const { return m_tables && m_tables->IsDoorOrTeleporter(tile); }
    bool isStairPiece(int tile) const { return m_tables && m_tables->IsStairPiece(tile); }
    void rebuildGrid();
    void applyView(int level, int view);
    void setAllViews(int state);
    void destroyPlaceholders();
    void prunePlaceholders();
    void removePlaceholdersAt(int x, int y, int z);
    void sendArgs(uint16_t sub, std::initializer_list<uint32_t> args);
    void armTool(int mode);
    bool placeAtPointer();
    void addHighlight(CObj* obj, uint16_t hue);
    void hoverErase(bool force);
    void hoverPlace(bool force);
    static bool multiBounds(int multiId, Bounds& out);

    std::unique_ptr<HouseDesignGrid> m_grid;
    std::unique_ptr<HousePartTables> m_tables;
    int m_mode = NONE;
    int m_selected = -1;
    int m_baseZ = UNSET_Z;
    int m_views[4] = {};
    uint32_t m_house = 0;
    // The map manager releases the placeholders it takes for statics without telling the designer.
    std::vector<KeptPtr<CDesignTileObj>> m_placeholders;
    std::vector<HouseHighlight> m_highlights;
    int m_components = 0;
    int m_fixtures = 0;
    int m_shownComponents = -1;
    int m_shownFixtures = -1;
    Bounds m_bounds;
    bool m_boundsCached = false;
    int m_hoverX = -1, m_hoverY = -1;
    // Compared only: a new part made in the old one's slot is another part.
    KeptPtr<CObj> m_hoverItem;
};
