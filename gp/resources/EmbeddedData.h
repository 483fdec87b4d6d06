#pragma once

// Assembler text for files embedded into the program's read-only data with `.incbin`: the section
// they go in, a label the C++ code names (`extern "C"`), and the way back to the section the
// compiler was in. ELF (Linux) keeps the labels inside the program; PE/COFF (Windows) has no
// hidden visibility, and a program's symbols are its own anyway.
#if defined(_WIN32)
#define LUMO_EMBED_SECTION(name) ".section .rdata$" name ",\"dr\"\n"
#define LUMO_EMBED_LABEL(label) ".globl " label "\n" label ":\n"
#define LUMO_EMBED_END ".text\n"
#else
#define LUMO_EMBED_SECTION(name) ".section .rodata." name ",\"a\"\n"
#define LUMO_EMBED_LABEL(label) ".globl " label "\n.hidden " label "\n" label ":\n"
#define LUMO_EMBED_END ".previous\n"
#endif
