#include "image/elf_file.h"

#include <elf.h>
#include <endian.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace kestrim {
namespace {

constexpr Word page_size = 0x1000;  // the segment's alignment, and so its offset in the file
constexpr Word table_alignment = 4;

enum SectionIndex : Elf32_Half { no_section, text, symtab, strtab, shstrtab, section_count };
constexpr Word first_global_symbol = 2;

class StringTable {
public:
    // Gives the name's offset in the table.
    Word add(const std::string& name) {
        const Word offset = text_.size();
        text_ += name + '\0';
        return offset;
    }
    [[nodiscard]] Bytes bytes() const { return {text_.begin(), text_.end()}; }

private:
    std::string text_{'\0'};
};

template <typename T>
Bytes bytes_of(const T& object) {
    const auto* first = reinterpret_cast<const uint8_t*>(&object);
    return {first, first + sizeof object};
}

Elf32_Ehdr file_header(Word section_headers_offset) {
    return {
        .e_ident = {ELFMAG0, ELFMAG1, ELFMAG2, ELFMAG3, ELFCLASS32, ELFDATA2MSB, EV_CURRENT},
        .e_type = htobe16(ET_EXEC),
        .e_machine = htobe16(EM_MIPS),
        .e_version = htobe32(EV_CURRENT),
        .e_entry = htobe32(load_address),
        .e_phoff = htobe32(sizeof(Elf32_Ehdr)),
        .e_shoff = htobe32(section_headers_offset),
        .e_flags = 0,
        .e_ehsize = htobe16(sizeof(Elf32_Ehdr)),
        .e_phentsize = htobe16(sizeof(Elf32_Phdr)),
        .e_phnum = htobe16(1),
        .e_shentsize = htobe16(sizeof(Elf32_Shdr)),
        .e_shnum = htobe16(section_count),
        .e_shstrndx = htobe16(shstrtab),
    };
}

Elf32_Phdr program_header(Word image_size) {
    return {
        .p_type = htobe32(PT_LOAD),
        .p_offset = htobe32(page_size),
        .p_vaddr = htobe32(load_address),
        .p_paddr = htobe32(load_address),
        .p_filesz = htobe32(image_size),
        .p_memsz = htobe32(image_size),
        .p_flags = htobe32(PF_R | PF_X),
        .p_align = htobe32(page_size),
    };
}

Bytes symbol_table(Word image_size, StringTable& names) {
    const auto symbol = [](Word name, Word value, uint8_t info, Elf32_Half section) {
        return Elf32_Sym{htobe32(name), htobe32(value), 0, info, STV_DEFAULT, htobe16(section)};
    };
    constexpr uint8_t global = ELF32_ST_INFO(STB_GLOBAL, STT_NOTYPE);
    const Elf32_Sym symbols[] = {
        {},
        symbol(0, load_address, ELF32_ST_INFO(STB_LOCAL, STT_SECTION), text),
        symbol(names.add("startup"), load_address, global, text),
        symbol(names.add("_binary_loader_bin_size"), image_size, global, SHN_ABS),
        symbol(names.add("_binary_loader_bin_start"), load_address, global, text),
        symbol(names.add("_binary_loader_bin_end"), load_address + image_size, global, text),
    };
    return bytes_of(symbols);
}

// Appends `bytes` at the next multiple of `alignment`, and gives that offset.
Word append(Bytes& file, const Bytes& bytes, Word alignment) {
    const Word offset = round_up(file.size(), alignment);
    file.resize(offset);
    file.insert(file.end(), bytes.begin(), bytes.end());
    return offset;
}

// Appends a section's bytes, and notes in its header where they are.
void append_section(Bytes& file, Elf32_Shdr& header, Word type, const Bytes& bytes,
                    Word alignment = 1) {
    header.sh_type = htobe32(type);
    header.sh_offset = htobe32(append(file, bytes, alignment));
    header.sh_size = htobe32(bytes.size());
    header.sh_addralign = htobe32(alignment);
}

Bytes slice(const Bytes& file, size_t offset, size_t size) {
    if (offset > file.size() || size > file.size() - offset) {
        throw std::runtime_error("the ELF file is cut short");
    }
    return {file.data() + offset, file.data() + offset + size};
}

template <typename T>
T read_at(const Bytes& file, size_t offset) {
    T object;
    std::memcpy(&object, slice(file, offset, sizeof object).data(), sizeof object);
    return object;
}

}  // namespace

Segment extract_segment(const Bytes& file) {
    const auto header = read_at<Elf32_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || be16toh(header.e_machine) != EM_MIPS ||
        be16toh(header.e_phnum) != 1) {
        throw std::runtime_error("not a big-endian MIPS ELF file with one segment");
    }
    const auto segment = read_at<Elf32_Phdr>(file, be32toh(header.e_phoff));
    return {be32toh(segment.p_paddr), be32toh(header.e_entry),
            slice(file, be32toh(segment.p_offset), be32toh(segment.p_filesz))};
}

Bytes wrap_as_elf(const Bytes& image) {
    Elf32_Shdr sections[section_count] = {};
    StringTable section_names;
    sections[symtab].sh_name = htobe32(section_names.add(".symtab"));
    sections[strtab].sh_name = htobe32(section_names.add(".strtab"));
    sections[shstrtab].sh_name = htobe32(section_names.add(".shstrtab"));
    sections[text].sh_name = htobe32(section_names.add(".text"));
    sections[text].sh_flags = htobe32(SHF_ALLOC | SHF_EXECINSTR);
    sections[text].sh_addr = htobe32(load_address);
    sections[symtab].sh_link = htobe32(strtab);
    sections[symtab].sh_info = htobe32(first_global_symbol);
    sections[symtab].sh_entsize = htobe32(sizeof(Elf32_Sym));

    StringTable symbol_names;
    const Bytes symbols = symbol_table(image.size(), symbol_names);

    Bytes file(page_size);
    append_section(file, sections[text], SHT_PROGBITS, image);
    append_section(file, sections[symtab], SHT_SYMTAB, symbols, table_alignment);
    append_section(file, sections[strtab], SHT_STRTAB, symbol_names.bytes());
    append_section(file, sections[shstrtab], SHT_STRTAB, section_names.bytes());
    const Word section_headers_offset = append(file, bytes_of(sections), table_alignment);

    const struct {
        Elf32_Ehdr file;
        Elf32_Phdr program;
    } headers{file_header(section_headers_offset), program_header(image.size())};
    std::memcpy(file.data(), &headers, sizeof headers);
    return file;
}

}  // namespace kestrim
