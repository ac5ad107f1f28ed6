#include "SwayIpc.h"

#include <glib-unix.h>
#include <json-glib/json-glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const char kMagic[] = "i3-ipc";
const std::size_t kMagicSize = 6;
const std::size_t kHeaderSize = kMagicSize + 8;

}   // namespace

CSwayIpc::~CSwayIpc()
{
    Close();
}

void CSwayIpc::Close()
{
    if (m_nWatch)
        g_source_remove(m_nWatch);
    m_nWatch = 0;
    if (m_nFd != -1)
        ::close(m_nFd);
    m_nFd = -1;
}

bool CSwayIpc::Connect(const std::string& strSocket)
{
    Close();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (strSocket.empty() || strSocket.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, strSocket.c_str(), strSocket.size() + 1);
    m_nFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nFd == -1)
        return false;
    if (::connect(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == -1) {
        Close();
        return false;
    }
    return true;
}

bool CSwayIpc::Send(std::uint32_t nType, const std::string& strPayload)
{
    std::string strMessage(kMagic, kMagicSize);
    std::uint32_t nLength = static_cast<std::uint32_t>(strPayload.size());
    strMessage.append(reinterpret_cast<const char*>(&nLength), 4);
    strMessage.append(reinterpret_cast<const char*>(&nType), 4);
    strMessage += strPayload;
    std::size_t nSent = 0;
    while (nSent < strMessage.size()) {
        ssize_t n = ::send(m_nFd, strMessage.data() + nSent, strMessage.size() - nSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nSent += static_cast<std::size_t>(n);
    }
    return true;
}

bool CSwayIpc::ReadExactly(char* pBuffer, std::size_t nSize, int nTimeoutMs)
{
    gint64 nDeadline = g_get_monotonic_time() + gint64(nTimeoutMs) * 1000;
    std::size_t nRead = 0;
    while (nRead < nSize) {
        pollfd fd = {m_nFd, POLLIN, 0};
        int nLeftMs = static_cast<int>((nDeadline - g_get_monotonic_time()) / 1000);
        if (nLeftMs < 0 || ::poll(&fd, 1, nLeftMs) == 0)
            return false;
        ssize_t n = ::recv(m_nFd, pBuffer + nRead, nSize - nRead, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        nRead += static_cast<std::size_t>(n);
    }
    return true;
}

// The header and the payload within the one timeout.
bool CSwayIpc::ReadMessage(std::uint32_t& nType, std::string& strPayload, int nTimeoutMs)
{
    gint64 nDeadline = g_get_monotonic_time() + gint64(nTimeoutMs) * 1000;
    char header[kHeaderSize];
    if (!ReadExactly(header, kHeaderSize, nTimeoutMs) || std::memcmp(header, kMagic, kMagicSize) != 0)
        return false;
    nTimeoutMs = static_cast<int>(std::max<gint64>(0, (nDeadline - g_get_monotonic_time()) / 1000));
    std::uint32_t nLength = 0;
    std::memcpy(&nLength, header + kMagicSize, 4);
    std::memcpy(&nType, header + kMagicSize + 4, 4);
    strPayload.assign(nLength, '\0');
    return nLength == 0 || ReadExactly(&strPayload[0], nLength, nTimeoutMs);
}

bool CSwayIpc::Ask(std::uint32_t nType, const std::string& strPayload, std::string& strReply, unsigned nTimeoutMs)
{
    if (m_nFd == -1)
        return false;
    std::uint32_t nReplyType = 0;
    if (!Send(nType, strPayload) || !ReadMessage(nReplyType, strReply, static_cast<int>(nTimeoutMs)) || nReplyType != nType) {
        Close();
        return false;
    }
    return true;
}

bool CSwayIpc::Run(const std::string& strCommands, unsigned nTimeoutMs)
{
    std::string strReply;
    if (!Ask(kSwayRunCommand, strCommands, strReply, nTimeoutMs))
        return false;
    // [{"success": true}, ...]: one result a command.
    JsonParser* pParser = json_parser_new();
    bool bAll = json_parser_load_from_data(pParser, strReply.c_str(), static_cast<gssize>(strReply.size()), nullptr);
    JsonNode* pRoot = bAll ? json_parser_get_root(pParser) : nullptr;
    bAll = pRoot && JSON_NODE_HOLDS_ARRAY(pRoot);
    if (bAll) {
        JsonArray* pResults = json_node_get_array(pRoot);
        for (guint i = 0; i < json_array_get_length(pResults); ++i) {
            JsonObject* pResult = json_array_get_object_element(pResults, i);
            if (!pResult || !json_object_get_boolean_member_with_default(pResult, "success", FALSE))
                bAll = false;
        }
    }
    g_object_unref(pParser);
    return bAll;
}

bool CSwayIpc::Subscribe(const std::string& strEventsJson, EventHandler fnEvent)
{
    std::string strReply;
    if (!Ask(kSwaySubscribe, strEventsJson, strReply) || strReply.find("true") == std::string::npos)
        return false;
    m_fnEvent = fnEvent;
    m_nWatch = g_unix_fd_add(m_nFd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, this);
    return true;
}

// An event is written whole by sway: once its first byte is here, the rest
// follows at once.
gboolean CSwayIpc::OnReadable(gint, GIOCondition, gpointer pData)
{
    CSwayIpc* pIpc = static_cast<CSwayIpc*>(pData);
    std::uint32_t nType = 0;
    std::string strPayload;
    if (!pIpc->ReadMessage(nType, strPayload, static_cast<int>(kIpcReplyTimeoutMs))) {
        pIpc->m_nWatch = 0;
        ::close(pIpc->m_nFd);
        pIpc->m_nFd = -1;
        return G_SOURCE_REMOVE;
    }
    pIpc->m_fnEvent(nType, strPayload);
    return G_SOURCE_CONTINUE;
}

std::string IpcQuoted(const std::string& str)
{
    std::string strQuoted = "\"";
    for (char ch : str) {
        if (ch == '"' || ch == '\\')
            strQuoted += '\\';
        strQuoted += ch;
    }
    return strQuoted + "\"";
}
