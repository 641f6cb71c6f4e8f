// The server's own windows and help texts: message 0xB0 opens a server gump (GenericGump), 0xB7
// shows the help text the server has for an object. Both are read within the message: every
// length and count is held to the bytes that remain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGump;
class GenericGump;
class PacketBuffer;
class PacketReader;

// What server gumps ask of the layers around them: the way out for replies (the current game
// connection unless replaced) and the test automation hook, which is told of every new gump with
// its layout text.
class ServerGumpServices {
public:
    virtual ~ServerGumpServices() = default;
    virtual void Send(const PacketBuffer& message) = 0;
    virtual void GumpOpened(GenericGump* gump, const std::string& layout) = 0;

    static ServerGumpServices& Get();
};

// What answers while nothing else is installed: replies still go out through the current game
// connection (nothing without one), and no automation hook hears of new gumps.
class NullServerGumpServices : public ServerGumpServices {
public:
    void Send(const PacketBuffer& message) override;
    void GumpOpened(GenericGump* gump, const std::string& layout) override;
};
// Null puts the null implementation back.
void InstallServerGumpServices(ServerGumpServices* services);

// A whole 0xB0 read into its parts; false when the fixed header is cut short.
struct ServerGumpMessage {
    uint32_t serial = 0;
    uint32_t gumpId = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string layout;
    std::vector<std::u16string> lines;
};
bool ReadServerGump(PacketReader& message, ServerGumpMessage& out);

void HandleServerGump(PacketReader& message);
void HandleHelpText(PacketReader& message);
// Installs the handlers of 0xB0 and 0xB7 in the dispatcher.
void RegisterServerGumpHandlers();
