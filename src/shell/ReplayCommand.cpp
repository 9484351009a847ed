#include "shell/ReplayCommand.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/FrameClock.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/resources/BundleLoader.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "shell/ContactSheetCommand.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_SpellVisuals.hpp"
#include "vx/services/VX_Text.hpp"

namespace shell {

namespace {
constexpr std::size_t kMaxFileBytes = kMaxReplayFileBytes;
constexpr std::size_t kReadChunkBytes = 64u << 10;
// Frames a headless replay may tick to let waiting commands finish.
constexpr int kMaxIdleFrames = 100000;
// With animations a long battle takes many more frames.
constexpr int kMaxAnimatedFrames = 20000000;
// After the last command, the pictures still running release themselves.
constexpr int kSettleFrames = 300;

// Reads the whole file by its size, refusing one larger than the limit before reading
// it; a file without a size (a pipe) or one that grows is read in chunks up to the limit.
// False when the file is larger than the limit.
bool readLimited(const std::string& path, std::istream& file, std::string& content) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) return false;
    content.clear();
    if (!ec) content.reserve(static_cast<std::size_t>(size));
    char chunk[kReadChunkBytes];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        content.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (content.size() > kMaxFileBytes) return false;
    }
    return true;
}

}  // namespace

std::string loadGameArt() {
    static const std::string error = [] {
        const std::string dir = executableDirectory();
        std::vector<std::string> files;
        for (const char* bundle : {"vxengine", "vx_main", "vxunit_b"})
            files.push_back(dir + "/" + bundle + platform::BundleFormat::kFileExtension);
        platform::BundleLoader loader(files, platform::ResourceRegistry::shared());
        loader.loadAll();
        if (loader.state() != platform::BundleLoader::State::Done) return loader.error();
        platform::registerBundleArt(platform::ResourceRegistry::shared(), platform::ArtLibrary::instance());
        VX_GameViewClasses::registerAll();
        return std::string();
    }();
    return error;
}

std::string readReplayList(const std::string& content, std::string& error) {
    const auto first = content.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        error = "the file holds no command";
        return "";
    }
    if (content.compare(first, 3, "<c>") == 0) {
        VX_HeadlessMain::splitCommandList(content, error);
        return error.empty() ? content.substr(first) : "";
    }
    std::string list;
    std::istringstream in(content);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (line.find("<c>") != std::string::npos || line.find("</c>") != std::string::npos) {
            error = "line " + std::to_string(lineNo) + " mixes the <c> form into a one-command-per-line file";
            return "";
        }
        list += "<c>" + line + "</c>";
    }
    return list;
}

int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream file(options.file, std::ios::binary);
    if (!file) {
        err << "vexmoor replay: cannot read " << options.file << "\n";
        return 2;
    }
    std::string content;
    if (!readLimited(options.file, file, content)) {
        err << "vexmoor replay: " << options.file << " is larger than 64 MiB\n";
        return 2;
    }
    std::string error;
    const std::string list = readReplayList(content, error);
    if (options.animate) {
        if (const std::string artError = loadGameArt(); !artError.empty()) {
            err << "vexmoor replay: cannot load the art: " << artError << "\n";
            return 2;
        }
    }
    // The battle's pieces are the drawn ones, as in the window, though nothing shows them.
    VX_GameViewClasses::installPieces();
    VX_HeadlessMain main;
    // A replay only watches: nobody sends a start of turn after its last command.
    main.replaying = true;
    main.animateCommandList = options.animate;
    main.animated = options.animate;
    if (error.empty()) main.runCommandList(list, error);
    if (!error.empty()) {
        err << "vexmoor replay: damaged command list: " << error << "\n";
        return 3;
    }
    const int maxFrames = options.animate ? kMaxAnimatedFrames : kMaxIdleFrames;
    for (int i = 0; i < maxFrames && main.engine && main.engine->queueRunning(); ++i)
        platform::FrameClock::instance().tick();
    if (options.animate) platform::FrameClock::instance().tickFrames(kSettleFrames);
    if (!main.engine) {
        err << "vexmoor replay: the battle did not start\n";
        return 4;
    }
    const VX_Engine& engine = *main.engine;
    if (options.state) {
        out << VX_StateDump::text(engine) << "\n";
    } else if (options.digest) {
        out << VX_StateDump::digest(engine) << "\n";
    } else {
        int n = 0;
        for (const auto& entry : engine.log->gameLogEntries) {
            ++n;
            const std::string numbered =
                "<font color = '#FFCC66'><b>" + Utils::formatNumDigits(n, 3) + ": </b></font>" + entry;
            out << (options.html ? numbered : vxtext::htmlToPlain(numbered)) << "\n";
        }
    }
    if (options.animate) {
        const int made = VX_SpellVisuals::spellAnimationsCreated;
        const int released = VX_SpellVisuals::spellAnimationsDestroyed;
        err << "spell animations: " << made << " made, " << released << " released\n";
        if (made != released) return 5;
    }
    // Releasing the battle has nothing to tell the user.
    platform::setTraceQuiet(true);
    return 0;
}

}  // namespace shell
