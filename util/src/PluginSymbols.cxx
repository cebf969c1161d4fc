// Which plugin files on the search path define a symbol, read from their
// dynamic symbol tables without loading them: loading would run their static
// initialisers, which register components, only to answer a question.
#include "KorvaneUtil/PluginManager.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace Korvane;

namespace {

// Whether the 64-bit ELF file image `data` of `size` bytes defines `symbol`.
bool defines(const unsigned char* data, std::size_t size, const std::string& symbol)
{
    if (size < sizeof(Elf64_Ehdr) || std::memcmp(data, ELFMAG, SELFMAG) != 0 || data[EI_CLASS] != ELFCLASS64) {
        return false;
    }
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(data);
    if (header->e_shoff == 0 || header->e_shentsize != sizeof(Elf64_Shdr) ||
        header->e_shoff + std::uint64_t(header->e_shnum) * sizeof(Elf64_Shdr) > size) {
        return false;
    }
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(data + header->e_shoff);
    for (unsigned s = 0; s < header->e_shnum; ++s) {
        const Elf64_Shdr& table = sections[s];
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= header->e_shnum ||
            table.sh_offset + table.sh_size > size) {
            continue;
        }
        const Elf64_Shdr& names = sections[table.sh_link];
        if (names.sh_offset + names.sh_size > size) {
            continue;
        }
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(data + table.sh_offset);
        const char* text = reinterpret_cast<const char*>(data + names.sh_offset);
        for (std::size_t k = 0; k < table.sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& sym = symbols[k];
            if (sym.st_shndx != SHN_UNDEF && sym.st_name < names.sh_size &&
                std::strncmp(text + sym.st_name, symbol.c_str(), names.sh_size - sym.st_name) == 0) {
                return true;
            }
        }
    }
    return false;
}

bool file_defines(const std::string& path, const std::string& symbol)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool found = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* map = ::mmap(nullptr, st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            found = defines(static_cast<const unsigned char*>(map), st.st_size, symbol);
            ::munmap(map, st.st_size);
        }
    }
    ::close(fd);
    return found;
}

}  // namespace

std::vector<std::string> PluginManager::files_defining(const std::string& symbol) const
{
    std::vector<std::string> found;
    for (const auto& dir : search_dirs()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("lib", 0) == 0 && entry.path().extension() == ".so" &&
                file_defines(entry.path().string(), symbol)) {
                found.push_back(entry.path().string());
            }
        }
    }
    return found;
}
