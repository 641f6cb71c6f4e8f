// Designing a customisable house in place: the house, the tool and part chosen in the design
// window, the storey being built and how each storey is shown, the part tables and the check
// grid. Every edit goes to the server as a 0xD7 sub-command and is applied at once to the local
// picture of the house and to its cached design.
#pragma once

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
    virtual void sendCommand(uint16_t /*sub*/, const std::vector<uint32_t>& /*args*/) {}
    virtual void systemMessage(const char* /*text*/, int /*hue*/, int /*font*/) {}
    virtual void openDesignWindow(int /*x*/, int /*y*/) {}
    virtual void closeDesignWindow() {}
    virtual void redrawDesignWindow() {}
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
    void SelectLevel(int level);
    void CycleLevelView(int level);
    void ResetLevelViews();
    void RefreshLevels();
    int LevelView(int level) const { return level >= 1 && level <= 4 ? m_views[level - 1] : 0; }
    void SendCommand(Command command);
    // The commit button: only a legal design is sent.
    bool Commit();
    void CloseDesign();

    // Placing and erasing at a world cell (the tools' target results).
    bool PlaceAt(int x, int y);
    bool EraseObject(CObj* clicked);
    bool CanPlace(int x, int y);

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
    const std::vector<CDesignTileObj*>& Placeholders()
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
    int stairPieceKind(int tile) const;
    void rebuildGrid();
    void applyView(int level, int view);
    void setAllViews(int state);
    void destroyPlaceholders();
    void prunePlaceholders();
    void addPlaceholder(int x, int y, int z);
    void removePlaceholdersAt(int x, int y, int z);
    bool componentAt(int x, int y, int zLow, int zHigh, bool tall, const HouseComponentTable* table);
    void sendArgs(uint16_t sub, std::initializer_list<uint32_t> args);

    std::unique_ptr<HouseDesignGrid> m_grid;
    std::unique_ptr<HousePartTables> m_tables;
    int m_mode = NONE;
    int m_selected = -1;
    int m_baseZ = UNSET_Z;
    int m_views[4] = {};
    uint32_t m_house = 0;
    std::vector<CDesignTileObj*> m_placeholders;
    int m_components = 0;
    int m_fixtures = 0;
    int m_shownComponents = -1;
    int m_shownFixtures = -1;
    Bounds m_bounds;
    bool m_boundsCached = false;
};
