// Stands in for Microsoft's chkstk.obj: the compiler calls __chkstk with a frame's size
// in rax before it opens a frame larger than a page, so that every page is touched in
// order and the guard page grows the stack. rax and every other register but the flags
// are kept; the caller moves rsp itself.
// The .seh_ directives give it unwind data: a touch that runs past the stack's end raises
// its exception here, and the unwinder, a debugger's stack walk or a crash dump must get
// from here back to the caller (two pushes, then the return address).
__asm__(
    ".text\n"
    ".globl __chkstk\n"
    ".def __chkstk\n"
    ".scl 2\n"
    ".type 32\n"
    ".endef\n"
    ".seh_proc __chkstk\n"
    "__chkstk:\n"
    "    pushq %rcx\n"
    "    .seh_pushreg %rcx\n"
    "    pushq %rax\n"
    "    .seh_pushreg %rax\n"
    "    .seh_endprologue\n"
    "    cmpq $0x1000, %rax\n"
    "    leaq 24(%rsp), %rcx\n"
    "    jb 1f\n"
    "2:\n"
    "    subq $0x1000, %rcx\n"
    "    testq %rcx, (%rcx)\n"
    "    subq $0x1000, %rax\n"
    "    cmpq $0x1000, %rax\n"
    "    ja 2b\n"
    "1:\n"
    "    subq %rax, %rcx\n"
    "    testq %rcx, (%rcx)\n"
    "    popq %rax\n"
    "    popq %rcx\n"
    "    retq\n"
    ".seh_endproc\n");
