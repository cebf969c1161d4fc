/*
 * Lists the functions an ELF file defines by mapping it read-only and going from its header to the
 * section headers, then to the dynamic symbol table and the string table linked to it. Mapped::at
 * checks each table's range against the file size and gives null for one that runs past the end.
 * The names are copied out, so they outlive the mapping.
 */
#include "ElfSymbols.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

using namespace Korvane;

namespace {

constexpr unsigned char native_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// A read-only mapping of a whole file, unmapped when it goes.
class Mapped {
  public:
    explicit Mapped(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat st = {};
        // mmap refuses a length of zero, so an empty file stays unmapped and at() gives null for
        // it, as for one that cannot be opened.
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                m_data = static_cast<const unsigned char*>(at);
                m_size = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~Mapped()
    {
        if (m_data) {
            ::munmap(const_cast<unsigned char*>(m_data), m_size);
        }
    }
    // A copy would unmap the same range a second time.
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;

    // The `count` objects of type T at `offset`, or null when they are not all in the file.
    template <class T>
    const T* at(std::size_t offset, std::size_t count = 1) const
    {
        // Dividing the space left avoids an overflow in count * sizeof(T). In a 100-byte file,
        // offset 40 leaves 60 bytes: two 24-byte objects fit, and a count of 3 gives null.
        if (!m_data || offset > m_size || count > (m_size - offset) / sizeof(T)) {
            return nullptr;
        }
        return reinterpret_cast<const T*>(m_data + offset);
    }

  private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace

std::vector<std::string> Korvane::exported_functions(const std::string& path)
{
    std::vector<std::string> names;
    const Mapped file(path);
    const auto* eh = file.at<ElfW(Ehdr)>(0);
    // The section headers are indexed as an array below, so their size in the file must be that of
    // this machine's struct.
    if (!eh || std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != native_class ||
        eh->e_shentsize != sizeof(ElfW(Shdr))) {
        return names;
    }
    const auto* sections = file.at<ElfW(Shdr)>(eh->e_shoff, eh->e_shnum);
    if (!sections) {
        return names;
    }
    for (std::size_t i = 0; i < eh->e_shnum; ++i) {
        const ElfW(Shdr)& symtab = sections[i];
        // For a symbol table, sh_link is the index of the section that holds its names; it is
        // checked before it is used as one.
        if (symtab.sh_type != SHT_DYNSYM || symtab.sh_link >= eh->e_shnum) {
            continue;
        }
        const ElfW(Shdr)& strtab = sections[symtab.sh_link];
        const auto* syms = file.at<ElfW(Sym)>(symtab.sh_offset, symtab.sh_size / sizeof(ElfW(Sym)));
        const auto* strings = file.at<char>(strtab.sh_offset, strtab.sh_size);
        if (!syms || !strings) {
            continue;
        }
        for (std::size_t k = 0; k < symtab.sh_size / sizeof(ElfW(Sym)); ++k) {
            const ElfW(Sym)& sym = syms[k];
            // The bind and type fields sit alike in 32- and 64-bit symbols.
            const unsigned bind = ELF64_ST_BIND(sym.st_info);
            // SHN_UNDEF marks a function the file imports. With an empty string table every
            // st_name is out of range, so the index sh_size - 1 below is never reached with a size
            // of zero.
            if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_shndx == SHN_UNDEF ||
                (bind != STB_GLOBAL && bind != STB_WEAK) || sym.st_name >= strtab.sh_size) {
                continue;
            }
            // The string table ends in a NUL: every name in it does too.
            if (strings[strtab.sh_size - 1] == '\0') {
                names.emplace_back(strings + sym.st_name);
            }
        }
    }
    return names;
}
