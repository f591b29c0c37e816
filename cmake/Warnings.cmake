# vorrel_warnings: the warning set and the floating-point rules every target follows.
add_library(vorrel_warnings INTERFACE)
target_compile_options(vorrel_warnings INTERFACE
  -Wall -Wextra -Wshadow
  # Numbers must be identical on every build: never fuse a multiply and an add.
  -ffp-contract=off
  $<$<BOOL:${VORREL_WERROR}>:-Werror>)
