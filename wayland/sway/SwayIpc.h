#pragma once
// sway's IPC (the i3 protocol) over $SWAYSOCK, and i3's over its own socket
// under X11 (x11/I3Layout.h): "i3-ipc", the payload's
// length and the message type as 32-bit numbers of the machine's order,
// then the payload, JSON. One connection asks and waits for each reply,
// bounded by kIpcReplyTimeoutMs; another takes the events subscribed to,
// read as they come from the GLib main loop.

#include <glib.h>

#include <cstdint>
#include <functional>
#include <string>

enum SwayMessage : std::uint32_t
{
    kSwayRunCommand = 0,
    kSwaySubscribe = 2,
    kSwayGetTree = 4,
    kSwayGetVersion = 7,
    kSwayGetConfig = 9,
};
const std::uint32_t kSwayEventWindow = 0x80000003;
const std::uint32_t kSwayEventBinding = 0x80000005;
const std::uint32_t kSwayEventShutdown = 0x80000006;

// A string as one argument of an i3 or sway command: quoted, its quotes and
// backslashes escaped, as their command parser reads a quoted string.
std::string IpcQuoted(const std::string& str);

// sway answers within a few milliseconds; one that takes longer is stuck.
const unsigned kIpcReplyTimeoutMs = 2000;

class CSwayIpc
{
public:
    CSwayIpc() {}
    ~CSwayIpc();
    CSwayIpc(const CSwayIpc&) = delete;
    CSwayIpc& operator=(const CSwayIpc&) = delete;

    bool Connect(const std::string& strSocket);
    bool IsConnected() const { return m_nFd != -1; }
    // The reply's payload; false when the connection failed or sway took
    // longer than nTimeoutMs (the connection is then closed).
    bool Ask(std::uint32_t nType, const std::string& strPayload, std::string& strReply, unsigned nTimeoutMs = kIpcReplyTimeoutMs);
    // One command list ("[con_id=5] move scratchpad; ..."); true when every
    // command of it succeeded.
    bool Run(const std::string& strCommands, unsigned nTimeoutMs = kIpcReplyTimeoutMs);

    // This connection takes events from here on: fnEvent gets each with its
    // type, from the main loop, until the connection ends.
    typedef std::function<void(std::uint32_t nType, const std::string& strPayload)> EventHandler;
    bool Subscribe(const std::string& strEventsJson, EventHandler fnEvent);

private:
    static gboolean OnReadable(gint nFd, GIOCondition condition, gpointer pData);
    bool Send(std::uint32_t nType, const std::string& strPayload);
    bool ReadMessage(std::uint32_t& nType, std::string& strPayload, int nTimeoutMs);
    bool ReadExactly(char* pBuffer, std::size_t nSize, int nTimeoutMs);
    void Close();

    int m_nFd = -1;
    guint m_nWatch = 0;
    EventHandler m_fnEvent;
};
