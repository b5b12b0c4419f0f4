#include "tools/devserver/DemoState.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace devserver {

namespace {

    constexpr int kStateVersion = 1;
    // The server's own address as the state file keeps it: the next run's server has another
    // port, and the addresses of its uploads (a post's pictures) follow it there.
    constexpr const char* kServerRoot = "demo-server-root:";

    std::string replaced(std::string text, const std::string& from, const std::string& to)
    {
        if (from.empty())
            return text;
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        return text;
    }

    // The file name of an uploaded object's path: its bytes in hexadecimal, so no path can name
    // a file outside uploads/.
    std::string fileNameOf(const std::string& path)
    {
        std::string name = core::hexText(path);
        return name.size() > 200 ? std::string() : name + ".bin";
    }

}

DemoState::DemoState(std::string folder)
    : m_folder(std::move(folder))
{
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
}

DemoState::~DemoState() = default;

std::string DemoState::stateFile() const { return m_folder + "/state.json"; }

void DemoState::add(std::string name, Save save, Restore restore)
{
    std::lock_guard lock(m_mutex);
    m_sections.push_back({ std::move(name), std::move(save), std::move(restore) });
}

void DemoState::keepUploads(DevServer& server)
{
    std::lock_guard lock(m_mutex);
    m_uploads = &server;
}

std::string DemoState::load()
{
    std::lock_guard lock(m_mutex);
    const std::string path = stateFile();
    storage::removeStaleTemporaryFiles(path);
    const storage::FileRead read = storage::readFile(path);
    if (read.status == storage::FileRead::Status::Missing)
        return {};
    std::string why;
    nlohmann::json document;
    if (read.status == storage::FileRead::Status::Failed) {
        why = read.notAFile ? "it is not a plain file" : std::strerror(read.error);
    } else {
        document = core::parseJson(m_uploads ? replaced(read.content, kServerRoot, m_uploads->baseUrl()) : read.content).value_or(nlohmann::json());
        if (!document.is_object())
            why = "it is not JSON";
        else if (document.value("version", 0) != kStateVersion || !document.contains("sections") || !document["sections"].is_object())
            why = "it is not a state this program wrote";
    }
    // All or nothing: every section is checked before any is brought back.
    if (why.empty()) {
        for (const auto& section : m_sections) {
            const auto& sections = document["sections"];
            if (!sections.contains(section.name))
                continue; // kept by a run without that service: it starts afresh
            if (!section.restore(sections[section.name], false)) {
                why = "its " + section.name + " cannot be read";
                break;
            }
        }
    }
    if (why.empty() && m_uploads) {
        const auto list = document.value("uploads", nlohmann::json::array());
        if (!list.is_array()) {
            why = "its uploads cannot be read";
        } else {
            for (const auto& item : list) {
                if (!item.is_object() || !item.value("path", nlohmann::json()).is_string() || !item.value("contentType", nlohmann::json()).is_string()) {
                    why = "its uploads cannot be read";
                    break;
                }
            }
        }
    }
    if (!why.empty()) {
        const std::string aside = storage::freeAsideName(path, ".damaged");
        std::string message = "the demo's kept state " + path + " is damaged (" + why + ")";
        if (std::rename(path.c_str(), aside.c_str()) == 0)
            message += "; it was set aside as " + aside;
        else
            message += " and could not be set aside (" + std::string(std::strerror(errno)) + ")";
        return message + "; the demo starts from its files";
    }
    for (const auto& section : m_sections)
        if (document["sections"].contains(section.name))
            section.restore(document["sections"][section.name], true);
    m_written = read.content;
    // Uploads whose file is missing or cut short are left out (the rest came back).
    size_t lost = 0;
    if (m_uploads) {
        for (const auto& item : document.value("uploads", nlohmann::json::array())) {
            const std::string objectPath = item["path"].get<std::string>();
            const std::string name = fileNameOf(objectPath);
            auto bytes = name.empty() ? std::nullopt : storage::readWholeFile(m_folder + "/uploads/" + name, kMostUploadBytes);
            if (!bytes || bytes->size() != item.value("size", size_t(0))) {
                ++lost;
                continue;
            }
            const size_t size = bytes->size();
            m_uploads->putObject(objectPath, item["contentType"].get<std::string>(), std::move(*bytes));
            for (const auto& info : m_uploads->objectList())
                if (info.path == objectPath)
                    m_uploadFiles[objectPath] = { name, size, info.version };
        }
    }
    if (lost)
        return "the demo's kept state " + path + " came back without " + std::to_string(lost) + " upload(s) whose file is missing or damaged";
    return {};
}

bool DemoState::save(std::string* error)
{
    std::lock_guard lock(m_mutex);
    return saveLocked(error);
}

bool DemoState::saveLocked(std::string* error)
{
    auto fail = [&](const std::string& what, int code) {
        if (error)
            *error = what + ": " + std::strerror(code);
        return false;
    };
    if (!storage::AppFolders::makeDirectories(m_folder))
        return fail("cannot make " + m_folder, errno);
    nlohmann::json sections = nlohmann::json::object();
    for (const auto& section : m_sections)
        sections[section.name] = section.save();
    nlohmann::json uploads = nlohmann::json::array();
    if (m_uploads) {
        auto list = m_uploads->objectList();
        // The newest first, while they fit in the bound; older ones beyond it are not kept.
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.version > b.version; });
        size_t total = 0;
        std::set<std::string> kept;
        for (const auto& info : list) {
            const std::string name = fileNameOf(info.path);
            if (name.empty() || total + info.size > kMostUploadBytes)
                continue;
            total += info.size;
            auto known = m_uploadFiles.find(info.path);
            if (known == m_uploadFiles.end() || known->second.version != info.version) {
                auto bytes = m_uploads->object(info.path);
                if (!bytes)
                    continue;
                const std::string folder = m_folder + "/uploads";
                int code = 0;
                if (!storage::AppFolders::makeDirectories(folder))
                    return fail("cannot make " + folder, errno);
                if (!storage::writeFileAtomically(folder + "/" + name, *bytes, 0600, &code))
                    return fail("cannot write " + folder + "/" + name, code);
                m_uploadFiles[info.path] = { name, info.size, info.version };
            }
            kept.insert(info.path);
            uploads.push_back({ { "path", info.path }, { "contentType", info.contentType }, { "size", info.size } });
        }
        for (auto it = m_uploadFiles.begin(); it != m_uploadFiles.end();) {
            if (kept.count(it->first)) {
                ++it;
                continue;
            }
            std::remove((m_folder + "/uploads/" + it->second.file).c_str());
            it = m_uploadFiles.erase(it);
        }
    }
    std::string text = nlohmann::json { { "version", kStateVersion }, { "sections", sections }, { "uploads", uploads } }.dump();
    if (m_uploads)
        text = replaced(std::move(text), m_uploads->baseUrl(), kServerRoot);
    if (text == m_written)
        return true;
    int code = 0;
    if (!storage::writeFileAtomically(stateFile(), text, 0600, &code))
        return fail("cannot write " + stateFile(), code);
    m_written = text;
    return true;
}

void DemoState::watch(DevServer& server)
{
    server.setAfterRequest([this](const std::string& method, const std::string& path, int) {
        if (path.rfind("/app/", 0) != 0 && method != "PUT")
            return;
        std::lock_guard lock(m_mutex);
        std::string error;
        if (saveLocked(&error)) {
            m_failing = false;
        } else if (!m_failing) {
            m_failing = true;
            core::logLine("demo server: the demo's state is not kept (" + error + ")");
        }
    });
}

bool DemoState::clear(const std::string& folder, std::string* error)
{
    std::error_code code;
    std::filesystem::remove_all(folder, code);
    if (code && error)
        *error = code.message();
    return !code;
}

}
