; SPDX-License-Identifier: MIT
; Assembles to nothing when the loader's shared data lies as layout.inc's
; strucs say (and so as the program's structs, which the build checks
; against the same strucs); otherwise fails the build with a negative
; TIMES. Included last, once every label is known.

%macro same_offset 2                    ; a label's offset in its table, the struc's
    times (%1) - (%2) db 0
    times (%2) - (%1) db 0
%endmacro

same_offset services.call_offset - services, LoaderServices.call_offset
same_offset services.call_selector - services, LoaderServices.call_selector
same_offset services.exit_offset - services, LoaderServices.exit_offset
same_offset services.exit_selector - services, LoaderServices.exit_selector
same_offset services.regs - services, LoaderServices.regs
same_offset services.transfer_address - services, LoaderServices.transfer_address
same_offset services.transfer_segment - services, LoaderServices.transfer_segment
same_offset services.transfer_bytes - services, LoaderServices.transfer_bytes
same_offset services.memory_end - services, LoaderServices.memory_end
same_offset services.psp_segment - services, LoaderServices.psp_segment
same_offset services.low_memory - services, LoaderServices.low_memory
same_offset services.entry_mode - services, LoaderServices.entry_mode
same_offset services.first_page - services, LoaderServices.first_page
same_offset services.control_break - services, LoaderServices.control_break
same_offset services_end - services, LoaderServices_size

same_offset rm_regs.eax - rm_regs, RealModeRegisters.eax
same_offset rm_regs.ebx - rm_regs, RealModeRegisters.ebx
same_offset rm_regs.ecx - rm_regs, RealModeRegisters.ecx
same_offset rm_regs.edx - rm_regs, RealModeRegisters.edx
same_offset rm_regs.esi - rm_regs, RealModeRegisters.esi
same_offset rm_regs.edi - rm_regs, RealModeRegisters.edi
same_offset rm_regs.ebp - rm_regs, RealModeRegisters.ebp
same_offset rm_regs.ds - rm_regs, RealModeRegisters.ds
same_offset rm_regs.es - rm_regs, RealModeRegisters.es
same_offset rm_regs.flags - rm_regs, RealModeRegisters.flags
same_offset rm_regs.vector - rm_regs, RealModeRegisters.vector
same_offset rm_regs_end - rm_regs, RealModeRegisters_size
