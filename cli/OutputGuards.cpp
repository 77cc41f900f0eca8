// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OutputGuards.h"

#include "files/ProtectedFolder.h"
#include "texts/Texts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace fm::cli {

namespace {

// What makes two names one file: device and inode of an existing regular file; for a file that does not exist
// yet, the device and inode of the folder it would be created in and its name there, so that every spelling
// of that folder (a link, "..", a bind mount) names the same new file; the path where the folder does not
// exist either.
struct FileIdentity {
    enum Kind { Existing, NewInFolder, NewPath };
    Kind kind = Existing;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // the name in the folder (NewInFolder) or the whole path (NewPath)

    bool operator==(const FileIdentity& other) const
    {
        return kind == other.kind && name == other.name &&
               (kind == NewPath || (device == other.device && inode == other.inode));
    }
};

struct NamedFile {
    std::string option;  // "--report", or "" for an input
    std::string name;
    FileIdentity identity;
};

std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Where a name that reaches no file yet would be created, found as the kernel walks it: left to right, a link
// replaced by its contents where it stands (so "lnk/.." is the folder above the link's target, not the folder
// the link is in), ".." the parent of the folder reached so far. A link that leads nowhere counts as the file
// it names, which is what writing through it creates. Past a folder that does not exist the rest is kept as
// spelt: no write can get there.
std::string newFilePath(const std::string& name)
{
    std::string resolved;  // "" is the root
    if (name.empty() || name[0] != '/') {
        std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
        resolved = cwd && std::string_view(cwd.get()) != "/" ? cwd.get() : "";
    }
    std::vector<std::string> pending = components(name);
    std::reverse(pending.begin(), pending.end());
    int links = 0;
    while (!pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            resolved.erase(std::min(resolved.rfind('/'), resolved.size()));
            continue;
        }
        const std::string next = resolved + "/" + part;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            resolved = next;
            while (!pending.empty()) {
                resolved += "/" + pending.back();
                pending.pop_back();
            }
            break;
        }
        if (S_ISLNK(st.st_mode) && ++links <= 40) {
            std::string body(PATH_MAX, '\0');
            const ssize_t n = ::readlink(next.c_str(), body.data(), body.size());
            if (n > 0 && std::size_t(n) < body.size()) {
                body.resize(std::size_t(n));
                if (body[0] == '/')
                    resolved.clear();
                std::vector<std::string> parts = components(body);
                pending.insert(pending.end(), parts.rbegin(), parts.rend());
                continue;
            }
        }
        resolved = next;
    }
    return resolved.empty() ? "/" : resolved;
}

// nullopt for names that may be shared: existing files that are not regular (devices, pipes).
std::optional<FileIdentity> identityOf(const std::string& name)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return std::nullopt;
        return FileIdentity{FileIdentity::Existing, st.st_dev, st.st_ino, {}};
    }
    const std::string path = newFilePath(name);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode))
        return FileIdentity{FileIdentity::NewInFolder, dir.st_dev, dir.st_ino, path.substr(slash + 1)};
    return FileIdentity{FileIdentity::NewPath, 0, 0, path};
}

std::vector<std::pair<const char*, const std::string*>> perInputOutputs(const OutputFiles& o)
{
    return {{"--report", &o.report}, {"--picture", &o.picture}, {"--table", &o.table}, {"--xlsx", &o.xlsx},
            {"--txt", &o.txt},       {"--dat", &o.dat},         {"--chart", &o.chart}};
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Only --dat writes measurement files; any other output named *.dat is a slip such as `--summary *.dat`,
// where the shell hands the first measurement to the option and the summary would replace it.
bool hasMeasurementExtension(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".DAT";
}

}  // namespace

std::string InputBaseName(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void CheckOutputNames(const AnalyzeOptions& options)
{
    const auto outputs = perInputOutputs(options.outputs);
    bool anyPerInputOutput = false;
    for (const auto& [option, pattern] : outputs)
        anyPerInputOutput = anyPerInputOutput || !pattern->empty();

    const std::vector<std::string> inputs =
        options.testExample ? std::vector<std::string>{"test.dat"} : options.files;
    if (anyPerInputOutput) {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            for (std::size_t j = i + 1; j < inputs.size(); ++j)
                if (InputBaseName(inputs[i]) == InputBaseName(inputs[j]))
                    throw UsageError(FormatText(TranslateText("fm::cli::Outputs",
                                                              "у входных файлов \"%1\" и \"%2\" одно и то же имя "
                                                              "\"%3\": их выходные файлы с %f совпали бы"),
                                                {inputs[i], inputs[j], InputBaseName(inputs[i])}));
    }

    std::vector<NamedFile> taken;
    if (!options.testExample) {
        for (const std::string& input : inputs) {
            // An input that cannot be examined is refused later, when it is read.
            struct stat st {};
            if (::stat(input.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                taken.push_back({"", input, FileIdentity{FileIdentity::Existing, st.st_dev, st.st_ino, {}}});
        }
    }
    auto claim = [&](const char* option, const std::string& name) {
        if (const std::optional<std::string> refusal = ProtectedFileRefusal(name))
            throw UsageError(std::string(option) + " " + quoted(name) + ": " + *refusal);
        if (std::string_view(option) != "--dat" && hasMeasurementExtension(name))
            throw UsageError(FormatText(TranslateText("fm::cli::Outputs",
                                                      "%1 %2: расширение .dat оставлено файлам измерений, выберите "
                                                      "для этого вывода другое имя"),
                                        {option, quoted(name)}));
        const std::optional<FileIdentity> identity = identityOf(name);
        if (!identity)
            return;
        const NamedFile output{option, name, *identity};
        for (const NamedFile& other : taken) {
            if (!(other.identity == output.identity))
                continue;
            if (other.option.empty())
                throw UsageError(FormatText(
                    TranslateText("fm::cli::Outputs", "%1 %2: это входной файл %3, он был бы перезаписан"),
                    {output.option, quoted(output.name), quoted(other.name)}));
            throw UsageError(FormatText(TranslateText("fm::cli::Outputs", "%1 %2 и %3 %4: это один и тот же файл"),
                                        {other.option, quoted(other.name), output.option, quoted(output.name)}));
        }
        taken.push_back(output);
    };
    for (const std::string& input : inputs)
        for (const auto& [option, pattern] : outputs)
            if (!pattern->empty())
                claim(option, ExpandOutputName(*pattern, InputBaseName(input)));
    if (!options.summary.empty())
        claim("--summary", options.summary);
}

}  // namespace fm::cli
