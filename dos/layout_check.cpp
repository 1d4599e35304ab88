// SPDX-License-Identifier: MIT
// The build fails here when a layout the program shares with the loader
// differs from dos/loader/layout.inc's strucs (read into loader_layout.h
// at build time; the loader's own data is held to the same strucs by
// dos/loader/layout_check.asm).

#include <cstddef>

#include "dos/exit_status.h"
#include "dos/loader_layout.h"
#include "dos/loader_services.h"
#include "dos/runtime/image_header.h"

namespace dos {
namespace {

namespace layout = loader_layout;

// Holds the shared structs to the loader's constants while compiling and adds nothing to the
// program. Each struct has its fields checked by offset and then its size as a whole; the entry
// mode numbers come last. The twin is a separate argument because a nested field such as
// call.offset has a dot, which the constant's name cannot have. The message spells out the struct
// and field that moved.
#define BLOB_SAME_OFFSET(type, field, twin) \
  static_assert(offsetof(type, field) == layout::twin, #type "::" #field " is not where layout.inc has it")

BLOB_SAME_OFFSET(ImageHeader, magic, ImageHeader_magic);
BLOB_SAME_OFFSET(ImageHeader, entry, ImageHeader_entry);
BLOB_SAME_OFFSET(ImageHeader, image_end, ImageHeader_image_end);
BLOB_SAME_OFFSET(ImageHeader, memory_end, ImageHeader_memory_end);
BLOB_SAME_OFFSET(ImageHeader, stack_guard, ImageHeader_stack_guard);
// The offsets alone would miss a field added at the end or a last field that changed its width;
// the size catches both.
static_assert(sizeof(ImageHeader) == layout::ImageHeader_size, "ImageHeader's size differs from layout.inc's");

// The order inside the far pointer matters too: the indirect lcall in real_mode.cpp reads the
// offset first and the selector behind it.
BLOB_SAME_OFFSET(LoaderServices, call.offset, LoaderServices_call_offset);
BLOB_SAME_OFFSET(LoaderServices, call.selector, LoaderServices_call_selector);
BLOB_SAME_OFFSET(LoaderServices, exit.offset, LoaderServices_exit_offset);
BLOB_SAME_OFFSET(LoaderServices, exit.selector, LoaderServices_exit_selector);
// This holds the place of the pointer only; the registers it points to are checked as a struct of
// their own below.
BLOB_SAME_OFFSET(LoaderServices, regs, LoaderServices_regs);
BLOB_SAME_OFFSET(LoaderServices, transfer_address, LoaderServices_transfer_address);
BLOB_SAME_OFFSET(LoaderServices, transfer_segment, LoaderServices_transfer_segment);
BLOB_SAME_OFFSET(LoaderServices, transfer_bytes, LoaderServices_transfer_bytes);
BLOB_SAME_OFFSET(LoaderServices, memory_end, LoaderServices_memory_end);
BLOB_SAME_OFFSET(LoaderServices, psp_segment, LoaderServices_psp_segment);
BLOB_SAME_OFFSET(LoaderServices, low_memory, LoaderServices_low_memory);
BLOB_SAME_OFFSET(LoaderServices, entry_mode, LoaderServices_entry_mode);
BLOB_SAME_OFFSET(LoaderServices, first_page, LoaderServices_first_page);
BLOB_SAME_OFFSET(LoaderServices, control_break, LoaderServices_control_break);
static_assert(sizeof(LoaderServices) == layout::LoaderServices_size, "LoaderServices' size differs from layout.inc's");

// Seven 32-bit registers fill bytes 0 to 27, so ds is at 28, es at 30, flags at 32 and vector at
// 34. The filler byte at 35 has no check of its own; the size of 36 covers it.
BLOB_SAME_OFFSET(RealModeRegisters, eax, RealModeRegisters_eax);
BLOB_SAME_OFFSET(RealModeRegisters, ebx, RealModeRegisters_ebx);
BLOB_SAME_OFFSET(RealModeRegisters, ecx, RealModeRegisters_ecx);
BLOB_SAME_OFFSET(RealModeRegisters, edx, RealModeRegisters_edx);
BLOB_SAME_OFFSET(RealModeRegisters, esi, RealModeRegisters_esi);
BLOB_SAME_OFFSET(RealModeRegisters, edi, RealModeRegisters_edi);
BLOB_SAME_OFFSET(RealModeRegisters, ebp, RealModeRegisters_ebp);
BLOB_SAME_OFFSET(RealModeRegisters, ds, RealModeRegisters_ds);
BLOB_SAME_OFFSET(RealModeRegisters, es, RealModeRegisters_es);
BLOB_SAME_OFFSET(RealModeRegisters, flags, RealModeRegisters_flags);
BLOB_SAME_OFFSET(RealModeRegisters, vector, RealModeRegisters_vector);
static_assert(sizeof(RealModeRegisters) == layout::RealModeRegisters_size,
              "RealModeRegisters' size differs from layout.inc's");

// The mode crosses from the loader as a plain number that is cast to EntryMode, so a mismatch
// would show as a wrong mode name, not as an error.
static_assert(static_cast<uint32_t>(EntryMode::kRaw) == layout::MODE_RAW &&
                  static_cast<uint32_t>(EntryMode::kXms) == layout::MODE_XMS &&
                  static_cast<uint32_t>(EntryMode::kVcpi) == layout::MODE_VCPI &&
                  static_cast<uint32_t>(EntryMode::kDpmi) == layout::MODE_DPMI,
              "EntryMode differs from layout.inc's MODE_*");

#undef BLOB_SAME_OFFSET

}  // namespace
}  // namespace dos
