/*
 * The first page of the image that GRUB's multiboot loader boots in
 * tests/emulated/run: this page, then Debian's kernel unpacked by the host,
 * laid out as its program headers place it in physical memory.  A bzImage
 * would have the emulated processor unpack the kernel itself, some 4.5
 * billion instructions (a minute or more under bochs); so the kernel is
 * entered instead at its PVH entry (the Xen note PHYS32_ENTRY), which
 * takes the memory map, the command line and the RAM disk from an
 * hvm_start_info structure (Xen's public arch-x86/hvm/start_info.h), built
 * here from the multiboot information.
 *
 * Assembled with PVH_ENTRY (the entry's physical address) and BSS_END (the
 * end of the kernel's memory, which the loader zeroes past the image) set,
 * and linked to lie in the page just below the kernel.  Multiboot leaves
 * the processor as the PVH entry wants it: 32-bit flat protected mode,
 * paging and interrupts off.
 */
	.code32
	.text
	.globl	start

	/* Modules page-aligned, the memory map given, and the load
	 * addresses below rather than an ELF header's. */
	MULTIBOOT_FLAGS = (1 << 0) | (1 << 1) | (1 << 16)
	MEMMAP_ENTRIES = 32

start:
	.long	0x1badb002
	.long	MULTIBOOT_FLAGS
	.long	-(0x1badb002 + MULTIBOOT_FLAGS)
	.long	start		/* this header */
	.long	start		/* the image loads here ... */
	.long	0		/* ... the whole file */
	.long	BSS_END
	.long	entry

	/* %ebx: the multiboot information. */
entry:
	cli
	cld
	movl	16(%ebx), %eax		/* the command line */
	movl	%eax, cmdline
	movl	24(%ebx), %esi		/* the first module, the RAM disk */
	movl	0(%esi), %eax
	movl	%eax, ramdisk
	movl	4(%esi), %ecx
	subl	%eax, %ecx
	movl	%ecx, ramdisk_size

	/* Multiboot's memory map is entries of a size (of the rest), an
	 * address, a length and a type; PVH's of an address, a length, a
	 * type and a reserved word.  The types are E820's in both. */
	movl	48(%ebx), %esi
	movl	44(%ebx), %ecx
	addl	%esi, %ecx
	movl	$memmap, %edi
	xorl	%edx, %edx
1:	cmpl	%ecx, %esi
	jae	2f
	cmpl	$MEMMAP_ENTRIES, %edx
	jae	2f
	movl	4(%esi), %eax
	movl	%eax, 0(%edi)
	movl	8(%esi), %eax
	movl	%eax, 4(%edi)
	movl	12(%esi), %eax
	movl	%eax, 8(%edi)
	movl	16(%esi), %eax
	movl	%eax, 12(%edi)
	movl	20(%esi), %eax
	movl	%eax, 16(%edi)
	movl	$0, 20(%edi)
	addl	$24, %edi
	incl	%edx
	movl	(%esi), %eax
	leal	4(%esi,%eax), %esi
	jmp	1b
2:	movl	%edx, memmap_count

	movl	$start_info, %ebx
	movl	$PVH_ENTRY, %eax
	jmp	*%eax

	/* hvm_start_info, version 1; its 64-bit addresses are all below
	 * 4 GiB here. */
	.balign	8
start_info:
	.long	0x336ec578	/* magic */
	.long	1		/* version */
	.long	0		/* flags */
	.long	1		/* modules */
	.long	modlist, 0
cmdline:
	.long	0, 0
	.long	0, 0		/* RSDP: Linux finds it in the BIOS's memory */
	.long	memmap, 0
memmap_count:
	.long	0
	.long	0

modlist:			/* hvm_modlist_entry */
ramdisk:
	.long	0, 0
ramdisk_size:
	.long	0, 0
	.long	0, 0		/* its command line */
	.long	0, 0

memmap:				/* hvm_memmap_table_entry[] */
	.fill	MEMMAP_ENTRIES * 24, 1, 0
