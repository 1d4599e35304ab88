// SPDX-License-Identifier: MIT
// The build fails here when a layout the program shares with the loader
// differs from dos/loader/layout.inc's strucs (read into loader_layout.h
// at build time; the loader's own data is held to the same strucs by
// dos/loader/layout_check.asm).

#include "dos/exit_status.h"
#include "dos/loader_layout.h"
#include "dos/loader_services.h"
#include "dos/runtime/image_header.h"
#include "pc/asm_layout_check.h"

namespace dos {
namespace {

namespace layout = loader_layout;

// Set for the checks below only, and undefined again after the last.
#define BLOB_LAYOUT_FILE "layout.inc"

BLOB_SAME_OFFSET(ImageHeader, magic, layout::ImageHeader_magic);
BLOB_SAME_OFFSET(ImageHeader, entry, layout::ImageHeader_entry);
BLOB_SAME_OFFSET(ImageHeader, image_end, layout::ImageHeader_image_end);
BLOB_SAME_OFFSET(ImageHeader, memory_end, layout::ImageHeader_memory_end);
BLOB_SAME_OFFSET(ImageHeader, stack_guard, layout::ImageHeader_stack_guard);
// The offsets alone would miss a field appended at the end of one side; the size catches it.
BLOB_SAME_SIZE(ImageHeader, layout::ImageHeader_size);

// real_mode.cpp makes its far calls straight through `call` and `exit` in memory, and the
// processor reads the 32-bit offset first, then the selector. With `call` at 0, its selector is at
// 4, and `exit` takes 8 and 12.
BLOB_SAME_OFFSET(LoaderServices, call.offset, layout::LoaderServices_call_offset);
BLOB_SAME_OFFSET(LoaderServices, call.selector, layout::LoaderServices_call_selector);
BLOB_SAME_OFFSET(LoaderServices, exit.offset, layout::LoaderServices_exit_offset);
BLOB_SAME_OFFSET(LoaderServices, exit.selector, layout::LoaderServices_exit_selector);
// Pointers are 4 bytes in this 32-bit program, so `regs` follows the two far pointers at 16 and
// each later field is 4 bytes on, up to `control_break` at 52; the size is 56.
BLOB_SAME_OFFSET(LoaderServices, regs, layout::LoaderServices_regs);
BLOB_SAME_OFFSET(LoaderServices, transfer_address, layout::LoaderServices_transfer_address);
BLOB_SAME_OFFSET(LoaderServices, transfer_segment, layout::LoaderServices_transfer_segment);
BLOB_SAME_OFFSET(LoaderServices, transfer_bytes, layout::LoaderServices_transfer_bytes);
BLOB_SAME_OFFSET(LoaderServices, memory_end, layout::LoaderServices_memory_end);
BLOB_SAME_OFFSET(LoaderServices, psp_segment, layout::LoaderServices_psp_segment);
BLOB_SAME_OFFSET(LoaderServices, low_memory, layout::LoaderServices_low_memory);
BLOB_SAME_OFFSET(LoaderServices, entry_mode, layout::LoaderServices_entry_mode);
BLOB_SAME_OFFSET(LoaderServices, first_page, layout::LoaderServices_first_page);
BLOB_SAME_OFFSET(LoaderServices, control_break, layout::LoaderServices_control_break);
BLOB_SAME_SIZE(LoaderServices, layout::LoaderServices_size);

// real_mode_interrupt copies this struct whole to the loader's copy and back, so a shifted field
// would load one register with another's value. The seven doublewords take 0 to 27, then `ds` is
// at 28, `es` at 30 and `flags` at 32.
BLOB_SAME_OFFSET(RealModeRegisters, eax, layout::RealModeRegisters_eax);
BLOB_SAME_OFFSET(RealModeRegisters, ebx, layout::RealModeRegisters_ebx);
BLOB_SAME_OFFSET(RealModeRegisters, ecx, layout::RealModeRegisters_ecx);
BLOB_SAME_OFFSET(RealModeRegisters, edx, layout::RealModeRegisters_edx);
BLOB_SAME_OFFSET(RealModeRegisters, esi, layout::RealModeRegisters_esi);
BLOB_SAME_OFFSET(RealModeRegisters, edi, layout::RealModeRegisters_edi);
BLOB_SAME_OFFSET(RealModeRegisters, ebp, layout::RealModeRegisters_ebp);
BLOB_SAME_OFFSET(RealModeRegisters, ds, layout::RealModeRegisters_ds);
BLOB_SAME_OFFSET(RealModeRegisters, es, layout::RealModeRegisters_es);
BLOB_SAME_OFFSET(RealModeRegisters, flags, layout::RealModeRegisters_flags);
BLOB_SAME_OFFSET(RealModeRegisters, vector, layout::RealModeRegisters_vector);
// `vector` is the single byte at 34; `unused` has no check of its own, but fills byte 35 and so
// counts in the size of 36.
BLOB_SAME_SIZE(RealModeRegisters, layout::RealModeRegisters_size);

// The loader hands the mode over as a plain number that BLOBREC casts to EntryMode, so offsets
// that agree would not reveal a renumbered mode: the wrong name would be printed.
static_assert(static_cast<uint32_t>(EntryMode::kRaw) == layout::MODE_RAW &&
                  static_cast<uint32_t>(EntryMode::kXms) == layout::MODE_XMS &&
                  static_cast<uint32_t>(EntryMode::kVcpi) == layout::MODE_VCPI &&
                  static_cast<uint32_t>(EntryMode::kDpmi) == layout::MODE_DPMI,
              "EntryMode differs from layout.inc's MODE_*");

#undef BLOB_LAYOUT_FILE

}  // namespace
}  // namespace dos
