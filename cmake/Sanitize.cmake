# KORVANE_SANITIZE builds everything with a sanitizer:
#   address  AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
#   thread   ThreadSanitizer; oneTBB must be built with it too (scripts/onetbb-tsan)
# Every report stops the program, so a test that trips one fails.
set(KORVANE_SANITIZE "" CACHE STRING "Sanitizer to build with: address, thread or empty")
set_property(CACHE KORVANE_SANITIZE PROPERTY STRINGS "" address thread)

if(KORVANE_SANITIZE STREQUAL "address")
  # vptr stays recoverable only so that sanitizers/ubsan.supp can silence
  # oneTBB's own report; scripts/sanitize halts on every other one.
  set(_korvane_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize-recover=vptr)
elseif(KORVANE_SANITIZE STREQUAL "thread")
  set(_korvane_sanitize_flags -fsanitize=thread)
elseif(NOT KORVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KORVANE_SANITIZE must be address, thread or empty, not \"${KORVANE_SANITIZE}\"")
endif()

if(_korvane_sanitize_flags)
  # Frame pointers keep the reported stacks whole at little cost.
  add_compile_options(${_korvane_sanitize_flags} -fno-omit-frame-pointer)
  add_link_options(${_korvane_sanitize_flags})
endif()

# Against an uninstrumented oneTBB every flow-graph hand-over looks like a race.
if(KORVANE_SANITIZE STREQUAL "thread" AND TBB_DIR MATCHES "^/usr/")
  message(WARNING "ThreadSanitizer build against the system oneTBB (${TBB_DIR}): expect false reports; "
                  "pass -DCMAKE_PREFIX_PATH=$(scripts/onetbb-tsan)")
endif()
