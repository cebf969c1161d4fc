util/CMakeFiles/KorvaneUtil.dir/src/Exceptions.cxx.o: \
 /work/main/util/src/Exceptions.cxx /usr/include/stdc-predef.h \
 /work/main/util/inc/KorvaneUtil/Exceptions.h \
 /usr/include/boost/exception/all.hpp /usr/include/boost/config.hpp \
 /usr/include/boost/config/user.hpp \
 /usr/include/boost/config/detail/select_compiler_config.hpp \
 /usr/include/boost/config/compiler/gcc.hpp /usr/include/c++/12/cstddef \
 /usr/include/x86_64-linux-gnu/c++/12/bits/c++config.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/os_defines.h \
 /usr/include/features.h /usr/include/features-time64.h \
 /usr/include/x86_64-linux-gnu/bits/wordsize.h \
 /usr/include/x86_64-linux-gnu/bits/timesize.h \
 /usr/include/x86_64-linux-gnu/sys/cdefs.h \
 /usr/include/x86_64-linux-gnu/bits/long-double.h \
 /usr/include/x86_64-linux-gnu/gnu/stubs.h \
 /usr/include/x86_64-linux-gnu/gnu/stubs-64.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/cpu_defines.h \
 /usr/include/c++/12/pstl/pstl_config.h \
 /usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h \
 /usr/include/boost/config/detail/select_stdlib_config.hpp \
 /usr/include/c++/12/version \
 /usr/include/boost/config/stdlib/libstdcpp3.hpp /usr/include/unistd.h \
 /usr/include/x86_64-linux-gnu/bits/posix_opt.h \
 /usr/include/x86_64-linux-gnu/bits/environments.h \
 /usr/include/x86_64-linux-gnu/bits/types.h \
 /usr/include/x86_64-linux-gnu/bits/typesizes.h \
 /usr/include/x86_64-linux-gnu/bits/time64.h \
 /usr/include/x86_64-linux-gnu/bits/confname.h \
 /usr/include/x86_64-linux-gnu/bits/getopt_posix.h \
 /usr/include/x86_64-linux-gnu/bits/getopt_core.h \
 /usr/include/x86_64-linux-gnu/bits/unistd_ext.h \
 /usr/include/linux/close_range.h \
 /usr/include/boost/config/detail/select_platform_config.hpp \
 /usr/include/boost/config/platform/linux.hpp /usr/include/c++/12/cstdlib \
 /usr/include/stdlib.h \
 /usr/include/x86_64-linux-gnu/bits/libc-header-start.h \
 /usr/include/x86_64-linux-gnu/bits/waitflags.h \
 /usr/include/x86_64-linux-gnu/bits/waitstatus.h \
 /usr/include/x86_64-linux-gnu/bits/floatn.h \
 /usr/include/x86_64-linux-gnu/bits/floatn-common.h \
 /usr/include/x86_64-linux-gnu/bits/types/locale_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/__locale_t.h \
 /usr/include/x86_64-linux-gnu/sys/types.h \
 /usr/include/x86_64-linux-gnu/bits/types/clock_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/clockid_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/time_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/timer_t.h \
 /usr/include/x86_64-linux-gnu/bits/stdint-intn.h /usr/include/endian.h \
 /usr/include/x86_64-linux-gnu/bits/endian.h \
 /usr/include/x86_64-linux-gnu/bits/endianness.h \
 /usr/include/x86_64-linux-gnu/bits/byteswap.h \
 /usr/include/x86_64-linux-gnu/bits/uintn-identity.h \
 /usr/include/x86_64-linux-gnu/sys/select.h \
 /usr/include/x86_64-linux-gnu/bits/select.h \
 /usr/include/x86_64-linux-gnu/bits/types/sigset_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/__sigset_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_timeval.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_timespec.h \
 /usr/include/x86_64-linux-gnu/bits/pthreadtypes.h \
 /usr/include/x86_64-linux-gnu/bits/thread-shared-types.h \
 /usr/include/x86_64-linux-gnu/bits/pthreadtypes-arch.h \
 /usr/include/x86_64-linux-gnu/bits/atomic_wide_counter.h \
 /usr/include/x86_64-linux-gnu/bits/struct_mutex.h \
 /usr/include/x86_64-linux-gnu/bits/struct_rwlock.h /usr/include/alloca.h \
 /usr/include/x86_64-linux-gnu/bits/stdlib-bsearch.h \
 /usr/include/x86_64-linux-gnu/bits/stdlib-float.h \
 /usr/include/c++/12/bits/std_abs.h \
 /usr/include/boost/config/detail/posix_features.hpp \
 /usr/include/boost/config/detail/suffix.hpp \
 /usr/include/boost/config/helper_macros.hpp \
 /usr/include/boost/exception/diagnostic_information.hpp \
 /usr/include/boost/exception/get_error_info.hpp \
 /usr/include/boost/exception/exception.hpp \
 /usr/include/boost/exception/detail/error_info_impl.hpp \
 /usr/include/boost/type_traits/is_nothrow_move_constructible.hpp \
 /usr/include/boost/type_traits/intrinsics.hpp \
 /usr/include/boost/type_traits/detail/config.hpp \
 /usr/include/boost/version.hpp /usr/include/boost/config/workaround.hpp \
 /usr/include/boost/type_traits/integral_constant.hpp \
 /usr/include/boost/detail/workaround.hpp \
 /usr/include/boost/type_traits/is_complete.hpp \
 /usr/include/boost/type_traits/declval.hpp \
 /usr/include/boost/type_traits/add_rvalue_reference.hpp \
 /usr/include/boost/type_traits/is_void.hpp \
 /usr/include/boost/type_traits/is_reference.hpp \
 /usr/include/boost/type_traits/is_lvalue_reference.hpp \
 /usr/include/boost/type_traits/is_rvalue_reference.hpp \
 /usr/include/boost/type_traits/remove_reference.hpp \
 /usr/include/boost/type_traits/is_function.hpp \
 /usr/include/boost/type_traits/detail/is_function_cxx_11.hpp \
 /usr/include/boost/type_traits/detail/yes_no_type.hpp \
 /usr/include/boost/static_assert.hpp \
 /usr/include/boost/type_traits/enable_if.hpp /usr/include/c++/12/utility \
 /usr/include/c++/12/bits/stl_relops.h \
 /usr/include/c++/12/bits/stl_pair.h /usr/include/c++/12/type_traits \
 /usr/include/c++/12/bits/move.h /usr/include/c++/12/bits/utility.h \
 /usr/include/c++/12/initializer_list /usr/include/c++/12/string \
 /usr/include/c++/12/bits/stringfwd.h \
 /usr/include/c++/12/bits/memoryfwd.h \
 /usr/include/c++/12/bits/char_traits.h \
 /usr/include/c++/12/bits/postypes.h /usr/include/c++/12/cwchar \
 /usr/include/wchar.h /usr/lib/gcc/x86_64-linux-gnu/12/include/stdarg.h \
 /usr/include/x86_64-linux-gnu/bits/wchar.h \
 /usr/include/x86_64-linux-gnu/bits/types/wint_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/mbstate_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/__mbstate_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/__FILE.h \
 /usr/include/x86_64-linux-gnu/bits/types/FILE.h \
 /usr/include/c++/12/cstdint \
 /usr/lib/gcc/x86_64-linux-gnu/12/include/stdint.h /usr/include/stdint.h \
 /usr/include/x86_64-linux-gnu/bits/stdint-uintn.h \
 /usr/include/c++/12/bits/allocator.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/c++allocator.h \
 /usr/include/c++/12/bits/new_allocator.h /usr/include/c++/12/new \
 /usr/include/c++/12/bits/exception.h \
 /usr/include/c++/12/bits/functexcept.h \
 /usr/include/c++/12/bits/exception_defines.h \
 /usr/include/c++/12/bits/cpp_type_traits.h \
 /usr/include/c++/12/bits/localefwd.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/c++locale.h \
 /usr/include/c++/12/clocale /usr/include/locale.h \
 /usr/include/x86_64-linux-gnu/bits/locale.h /usr/include/c++/12/iosfwd \
 /usr/include/c++/12/cctype /usr/include/ctype.h \
 /usr/include/c++/12/bits/ostream_insert.h \
 /usr/include/c++/12/bits/cxxabi_forced.h \
 /usr/include/c++/12/bits/stl_iterator_base_types.h \
 /usr/include/c++/12/bits/stl_iterator_base_funcs.h \
 /usr/include/c++/12/bits/concept_check.h \
 /usr/include/c++/12/debug/assertions.h \
 /usr/include/c++/12/bits/stl_iterator.h \
 /usr/include/c++/12/ext/type_traits.h \
 /usr/include/c++/12/bits/ptr_traits.h \
 /usr/include/c++/12/bits/stl_function.h \
 /usr/include/c++/12/backward/binders.h \
 /usr/include/c++/12/ext/numeric_traits.h \
 /usr/include/c++/12/bits/stl_algobase.h \
 /usr/include/c++/12/debug/debug.h \
 /usr/include/c++/12/bits/predefined_ops.h \
 /usr/include/c++/12/bits/refwrap.h /usr/include/c++/12/bits/invoke.h \
 /usr/include/c++/12/bits/range_access.h \
 /usr/include/c++/12/bits/basic_string.h \
 /usr/include/c++/12/ext/alloc_traits.h \
 /usr/include/c++/12/bits/alloc_traits.h \
 /usr/include/c++/12/bits/stl_construct.h /usr/include/c++/12/string_view \
 /usr/include/c++/12/bits/functional_hash.h \
 /usr/include/c++/12/bits/hash_bytes.h \
 /usr/include/c++/12/bits/string_view.tcc \
 /usr/include/c++/12/ext/string_conversions.h /usr/include/c++/12/cstdio \
 /usr/include/stdio.h /usr/include/x86_64-linux-gnu/bits/types/__fpos_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/__fpos64_t.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_FILE.h \
 /usr/include/x86_64-linux-gnu/bits/types/cookie_io_functions_t.h \
 /usr/include/x86_64-linux-gnu/bits/stdio_lim.h \
 /usr/include/x86_64-linux-gnu/bits/stdio.h /usr/include/c++/12/cerrno \
 /usr/include/errno.h /usr/include/x86_64-linux-gnu/bits/errno.h \
 /usr/include/linux/errno.h /usr/include/x86_64-linux-gnu/asm/errno.h \
 /usr/include/asm-generic/errno.h /usr/include/asm-generic/errno-base.h \
 /usr/include/x86_64-linux-gnu/bits/types/error_t.h \
 /usr/include/c++/12/bits/charconv.h \
 /usr/include/c++/12/bits/basic_string.tcc \
 /usr/include/boost/exception/detail/type_info.hpp \
 /usr/include/boost/core/typeinfo.hpp \
 /usr/include/boost/core/demangle.hpp /usr/include/c++/12/cxxabi.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/cxxabi_tweaks.h \
 /usr/include/c++/12/bits/cxxabi_init_exception.h \
 /usr/include/c++/12/typeinfo /usr/include/boost/current_function.hpp \
 /usr/include/boost/exception/detail/shared_ptr.hpp \
 /usr/include/boost/shared_ptr.hpp \
 /usr/include/boost/smart_ptr/shared_ptr.hpp \
 /usr/include/boost/smart_ptr/detail/shared_count.hpp \
 /usr/include/boost/smart_ptr/bad_weak_ptr.hpp \
 /usr/include/c++/12/exception /usr/include/c++/12/bits/exception_ptr.h \
 /usr/include/c++/12/bits/nested_exception.h \
 /usr/include/boost/smart_ptr/detail/sp_counted_base.hpp \
 /usr/include/boost/smart_ptr/detail/sp_has_gcc_intrinsics.hpp \
 /usr/include/boost/smart_ptr/detail/sp_has_sync_intrinsics.hpp \
 /usr/include/boost/smart_ptr/detail/sp_counted_base_gcc_atomic.hpp \
 /usr/include/boost/smart_ptr/detail/sp_typeinfo_.hpp \
 /usr/include/boost/cstdint.hpp \
 /usr/include/boost/smart_ptr/detail/sp_counted_impl.hpp \
 /usr/include/boost/smart_ptr/detail/sp_noexcept.hpp \
 /usr/include/boost/checked_delete.hpp \
 /usr/include/boost/core/checked_delete.hpp \
 /usr/include/boost/core/addressof.hpp /usr/include/c++/12/memory \
 /usr/include/c++/12/bits/stl_uninitialized.h \
 /usr/include/c++/12/bits/stl_tempbuf.h \
 /usr/include/c++/12/bits/stl_raw_storage_iter.h \
 /usr/include/c++/12/bits/align.h /usr/include/c++/12/bit \
 /usr/include/c++/12/bits/uses_allocator.h \
 /usr/include/c++/12/bits/unique_ptr.h /usr/include/c++/12/tuple \
 /usr/include/c++/12/bits/shared_ptr.h \
 /usr/include/c++/12/bits/shared_ptr_base.h \
 /usr/include/c++/12/bits/allocated_ptr.h \
 /usr/include/c++/12/ext/aligned_buffer.h \
 /usr/include/c++/12/ext/atomicity.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/gthr.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/gthr-default.h \
 /usr/include/pthread.h /usr/include/sched.h \
 /usr/include/x86_64-linux-gnu/bits/sched.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_sched_param.h \
 /usr/include/x86_64-linux-gnu/bits/cpu-set.h /usr/include/time.h \
 /usr/include/x86_64-linux-gnu/bits/time.h \
 /usr/include/x86_64-linux-gnu/bits/timex.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_tm.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_itimerspec.h \
 /usr/include/x86_64-linux-gnu/bits/setjmp.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct___jmp_buf_tag.h \
 /usr/include/x86_64-linux-gnu/bits/pthread_stack_min-dynamic.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/atomic_word.h \
 /usr/include/x86_64-linux-gnu/sys/single_threaded.h \
 /usr/include/c++/12/ext/concurrence.h \
 /usr/include/c++/12/bits/shared_ptr_atomic.h \
 /usr/include/c++/12/bits/atomic_base.h \
 /usr/include/c++/12/bits/atomic_lockfree_defines.h \
 /usr/include/c++/12/backward/auto_ptr.h \
 /usr/include/c++/12/pstl/glue_memory_defs.h \
 /usr/include/c++/12/pstl/execution_defs.h \
 /usr/include/boost/smart_ptr/detail/sp_disable_deprecated.hpp \
 /usr/include/boost/throw_exception.hpp \
 /usr/include/boost/assert/source_location.hpp \
 /usr/include/c++/12/functional /usr/include/c++/12/bits/std_function.h \
 /usr/include/c++/12/unordered_map /usr/include/c++/12/bits/hashtable.h \
 /usr/include/c++/12/bits/hashtable_policy.h \
 /usr/include/c++/12/bits/enable_special_members.h \
 /usr/include/c++/12/bits/node_handle.h \
 /usr/include/c++/12/bits/unordered_map.h \
 /usr/include/c++/12/bits/erase_if.h /usr/include/c++/12/vector \
 /usr/include/c++/12/bits/stl_vector.h \
 /usr/include/c++/12/bits/stl_bvector.h \
 /usr/include/c++/12/bits/vector.tcc /usr/include/c++/12/array \
 /usr/include/c++/12/compare /usr/include/c++/12/bits/stl_algo.h \
 /usr/include/c++/12/bits/algorithmfwd.h \
 /usr/include/c++/12/bits/stl_heap.h \
 /usr/include/c++/12/bits/uniform_int_dist.h \
 /usr/include/boost/smart_ptr/detail/sp_convertible.hpp \
 /usr/include/boost/smart_ptr/detail/sp_nullptr_t.hpp \
 /usr/include/boost/assert.hpp \
 /usr/include/boost/smart_ptr/detail/spinlock_pool.hpp \
 /usr/include/boost/smart_ptr/detail/spinlock.hpp \
 /usr/include/boost/smart_ptr/detail/spinlock_gcc_atomic.hpp \
 /usr/include/boost/smart_ptr/detail/yield_k.hpp \
 /usr/include/boost/smart_ptr/detail/sp_thread_pause.hpp \
 /usr/include/boost/smart_ptr/detail/sp_thread_sleep.hpp \
 /usr/include/boost/config/pragma_message.hpp \
 /usr/include/c++/12/algorithm \
 /usr/include/c++/12/pstl/glue_algorithm_defs.h \
 /usr/include/boost/smart_ptr/detail/operator_bool.hpp \
 /usr/include/boost/smart_ptr/detail/local_sp_deleter.hpp \
 /usr/include/boost/smart_ptr/detail/local_counted_base.hpp \
 /usr/include/boost/exception/info.hpp \
 /usr/include/boost/exception/to_string_stub.hpp \
 /usr/include/boost/exception/to_string.hpp \
 /usr/include/boost/utility/enable_if.hpp \
 /usr/include/boost/core/enable_if.hpp \
 /usr/include/boost/exception/detail/is_output_streamable.hpp \
 /usr/include/c++/12/ostream /usr/include/c++/12/ios \
 /usr/include/c++/12/bits/ios_base.h \
 /usr/include/c++/12/bits/locale_classes.h \
 /usr/include/c++/12/bits/locale_classes.tcc \
 /usr/include/c++/12/system_error \
 /usr/include/x86_64-linux-gnu/c++/12/bits/error_constants.h \
 /usr/include/c++/12/stdexcept /usr/include/c++/12/streambuf \
 /usr/include/c++/12/bits/streambuf.tcc \
 /usr/include/c++/12/bits/basic_ios.h \
 /usr/include/c++/12/bits/locale_facets.h /usr/include/c++/12/cwctype \
 /usr/include/wctype.h /usr/include/x86_64-linux-gnu/bits/wctype-wchar.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/ctype_base.h \
 /usr/include/c++/12/bits/streambuf_iterator.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/ctype_inline.h \
 /usr/include/c++/12/bits/locale_facets.tcc \
 /usr/include/c++/12/bits/basic_ios.tcc \
 /usr/include/c++/12/bits/ostream.tcc /usr/include/c++/12/sstream \
 /usr/include/c++/12/istream /usr/include/c++/12/bits/istream.tcc \
 /usr/include/c++/12/bits/sstream.tcc \
 /usr/include/boost/exception/detail/object_hex_dump.hpp \
 /usr/include/c++/12/iomanip /usr/include/c++/12/locale \
 /usr/include/c++/12/bits/locale_facets_nonio.h /usr/include/c++/12/ctime \
 /usr/include/x86_64-linux-gnu/c++/12/bits/time_members.h \
 /usr/include/x86_64-linux-gnu/c++/12/bits/messages_members.h \
 /usr/include/libintl.h /usr/include/c++/12/bits/codecvt.h \
 /usr/include/c++/12/bits/locale_facets_nonio.tcc \
 /usr/include/c++/12/bits/locale_conv.h \
 /usr/include/c++/12/bits/quoted_string.h /usr/include/c++/12/map \
 /usr/include/c++/12/bits/stl_tree.h /usr/include/c++/12/bits/stl_map.h \
 /usr/include/c++/12/bits/stl_multimap.h \
 /usr/include/boost/exception/current_exception_cast.hpp \
 /usr/include/boost/exception/error_info.hpp \
 /usr/include/boost/exception/info_tuple.hpp \
 /usr/include/boost/tuple/tuple.hpp /usr/include/boost/ref.hpp \
 /usr/include/boost/core/ref.hpp \
 /usr/include/boost/tuple/detail/tuple_basic.hpp \
 /usr/include/boost/type_traits/cv_traits.hpp \
 /usr/include/boost/type_traits/add_const.hpp \
 /usr/include/boost/type_traits/add_volatile.hpp \
 /usr/include/boost/type_traits/add_cv.hpp \
 /usr/include/boost/type_traits/is_const.hpp \
 /usr/include/boost/type_traits/is_volatile.hpp \
 /usr/include/boost/type_traits/remove_const.hpp \
 /usr/include/boost/type_traits/remove_volatile.hpp \
 /usr/include/boost/type_traits/remove_cv.hpp \
 /usr/include/boost/type_traits/function_traits.hpp \
 /usr/include/boost/type_traits/add_pointer.hpp \
 /usr/include/boost/utility/swap.hpp /usr/include/boost/core/swap.hpp \
 /usr/include/boost/exception/errinfo_api_function.hpp \
 /usr/include/boost/exception/errinfo_at_line.hpp \
 /usr/include/boost/exception/errinfo_errno.hpp /usr/include/string.h \
 /usr/include/strings.h \
 /usr/include/boost/exception/errinfo_file_handle.hpp \
 /usr/include/boost/exception/errinfo_file_name.hpp \
 /usr/include/boost/exception/errinfo_file_open_mode.hpp \
 /usr/include/boost/exception/errinfo_type_info_name.hpp \
 /usr/include/boost/exception/errinfo_nested_exception.hpp \
 /usr/include/boost/exception_ptr.hpp \
 /usr/include/boost/exception/detail/exception_ptr.hpp \
 /usr/include/boost/exception/detail/clone_current_exception.hpp \
 /usr/include/c++/12/stdlib.h /usr/include/boost/stacktrace.hpp \
 /usr/include/boost/stacktrace/frame.hpp \
 /usr/include/boost/core/explicit_operator_bool.hpp \
 /usr/include/boost/stacktrace/safe_dump_to.hpp \
 /usr/include/boost/stacktrace/detail/push_options.h \
 /usr/include/boost/stacktrace/detail/pop_options.h \
 /usr/include/boost/stacktrace/detail/safe_dump_posix.ipp \
 /usr/include/fcntl.h /usr/include/x86_64-linux-gnu/bits/fcntl.h \
 /usr/include/x86_64-linux-gnu/bits/fcntl-linux.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_iovec.h \
 /usr/include/linux/falloc.h /usr/include/x86_64-linux-gnu/bits/stat.h \
 /usr/include/x86_64-linux-gnu/bits/struct_stat.h \
 /usr/include/x86_64-linux-gnu/sys/stat.h \
 /usr/include/x86_64-linux-gnu/bits/statx.h /usr/include/linux/stat.h \
 /usr/include/linux/types.h /usr/include/x86_64-linux-gnu/asm/types.h \
 /usr/include/asm-generic/types.h /usr/include/asm-generic/int-ll64.h \
 /usr/include/x86_64-linux-gnu/asm/bitsperlong.h \
 /usr/include/asm-generic/bitsperlong.h /usr/include/linux/posix_types.h \
 /usr/include/linux/stddef.h \
 /usr/include/x86_64-linux-gnu/asm/posix_types.h \
 /usr/include/x86_64-linux-gnu/asm/posix_types_64.h \
 /usr/include/asm-generic/posix_types.h \
 /usr/include/x86_64-linux-gnu/bits/statx-generic.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_statx_timestamp.h \
 /usr/include/x86_64-linux-gnu/bits/types/struct_statx.h \
 /usr/include/boost/stacktrace/detail/collect_unwind.ipp \
 /usr/include/boost/predef.h /usr/include/boost/predef/language.h \
 /usr/include/boost/predef/language/stdc.h \
 /usr/include/boost/predef/version_number.h \
 /usr/include/boost/predef/make.h /usr/include/boost/predef/detail/test.h \
 /usr/include/boost/predef/language/stdcpp.h \
 /usr/include/boost/predef/language/objc.h \
 /usr/include/boost/predef/language/cuda.h \
 /usr/include/boost/predef/architecture.h \
 /usr/include/boost/predef/architecture/alpha.h \
 /usr/include/boost/predef/architecture/arm.h \
 /usr/include/boost/predef/architecture/blackfin.h \
 /usr/include/boost/predef/architecture/convex.h \
 /usr/include/boost/predef/architecture/ia64.h \
 /usr/include/boost/predef/architecture/m68k.h \
 /usr/include/boost/predef/architecture/mips.h \
 /usr/include/boost/predef/architecture/parisc.h \
 /usr/include/boost/predef/architecture/ppc.h \
 /usr/include/boost/predef/architecture/ptx.h \
 /usr/include/boost/predef/architecture/pyramid.h \
 /usr/include/boost/predef/architecture/riscv.h \
 /usr/include/boost/predef/architecture/rs6k.h \
 /usr/include/boost/predef/architecture/sparc.h \
 /usr/include/boost/predef/architecture/superh.h \
 /usr/include/boost/predef/architecture/sys370.h \
 /usr/include/boost/predef/architecture/sys390.h \
 /usr/include/boost/predef/architecture/x86.h \
 /usr/include/boost/predef/architecture/x86/32.h \
 /usr/include/boost/predef/architecture/x86/64.h \
 /usr/include/boost/predef/architecture/z.h \
 /usr/include/boost/predef/compiler.h \
 /usr/include/boost/predef/compiler/borland.h \
 /usr/include/boost/predef/compiler/clang.h \
 /usr/include/boost/predef/compiler/comeau.h \
 /usr/include/boost/predef/compiler/compaq.h \
 /usr/include/boost/predef/compiler/diab.h \
 /usr/include/boost/predef/compiler/digitalmars.h \
 /usr/include/boost/predef/compiler/dignus.h \
 /usr/include/boost/predef/compiler/edg.h \
 /usr/include/boost/predef/compiler/ekopath.h \
 /usr/include/boost/predef/compiler/gcc_xml.h \
 /usr/include/boost/predef/compiler/gcc.h \
 /usr/include/boost/predef/detail/comp_detected.h \
 /usr/include/boost/predef/compiler/greenhills.h \
 /usr/include/boost/predef/compiler/hp_acc.h \
 /usr/include/boost/predef/compiler/iar.h \
 /usr/include/boost/predef/compiler/ibm.h \
 /usr/include/boost/predef/compiler/intel.h \
 /usr/include/boost/predef/compiler/kai.h \
 /usr/include/boost/predef/compiler/llvm.h \
 /usr/include/boost/predef/compiler/metaware.h \
 /usr/include/boost/predef/compiler/metrowerks.h \
 /usr/include/boost/predef/compiler/microtec.h \
 /usr/include/boost/predef/compiler/mpw.h \
 /usr/include/boost/predef/compiler/nvcc.h \
 /usr/include/boost/predef/compiler/palm.h \
 /usr/include/boost/predef/compiler/pgi.h \
 /usr/include/boost/predef/compiler/sgi_mipspro.h \
 /usr/include/boost/predef/compiler/sunpro.h \
 /usr/include/boost/predef/compiler/tendra.h \
 /usr/include/boost/predef/compiler/visualc.h \
 /usr/include/boost/predef/compiler/watcom.h \
 /usr/include/boost/predef/library.h \
 /usr/include/boost/predef/library/c.h \
 /usr/include/boost/predef/library/c/_prefix.h \
 /usr/include/boost/predef/detail/_cassert.h /usr/include/c++/12/cassert \
 /usr/include/assert.h /usr/include/boost/predef/library/c/cloudabi.h \
 /usr/include/boost/predef/library/c/gnu.h \
 /usr/include/boost/predef/library/c/uc.h \
 /usr/include/boost/predef/library/c/vms.h \
 /usr/include/boost/predef/library/c/zos.h \
 /usr/include/boost/predef/library/std.h \
 /usr/include/boost/predef/library/std/_prefix.h \
 /usr/include/boost/predef/detail/_exception.h \
 /usr/include/boost/predef/library/std/cxx.h \
 /usr/include/boost/predef/library/std/dinkumware.h \
 /usr/include/boost/predef/library/std/libcomo.h \
 /usr/include/boost/predef/library/std/modena.h \
 /usr/include/boost/predef/library/std/msl.h \
 /usr/include/boost/predef/library/std/roguewave.h \
 /usr/include/boost/predef/library/std/sgi.h \
 /usr/include/boost/predef/library/std/stdcpp3.h \
 /usr/include/boost/predef/library/std/stlport.h \
 /usr/include/boost/predef/library/std/vacpp.h \
 /usr/include/boost/predef/os.h /usr/include/boost/predef/os/aix.h \
 /usr/include/boost/predef/os/amigaos.h \
 /usr/include/boost/predef/os/beos.h /usr/include/boost/predef/os/bsd.h \
 /usr/include/boost/predef/os/macos.h /usr/include/boost/predef/os/ios.h \
 /usr/include/boost/predef/os/bsd/bsdi.h \
 /usr/include/boost/predef/os/bsd/dragonfly.h \
 /usr/include/boost/predef/os/bsd/free.h \
 /usr/include/boost/predef/os/bsd/open.h \
 /usr/include/boost/predef/os/bsd/net.h \
 /usr/include/boost/predef/os/cygwin.h \
 /usr/include/boost/predef/os/haiku.h /usr/include/boost/predef/os/hpux.h \
 /usr/include/boost/predef/os/irix.h /usr/include/boost/predef/os/linux.h \
 /usr/include/boost/predef/detail/os_detected.h \
 /usr/include/boost/predef/os/os400.h \
 /usr/include/boost/predef/os/qnxnto.h \
 /usr/include/boost/predef/os/solaris.h \
 /usr/include/boost/predef/os/unix.h /usr/include/boost/predef/os/vms.h \
 /usr/include/boost/predef/os/windows.h /usr/include/boost/predef/other.h \
 /usr/include/boost/predef/other/endian.h \
 /usr/include/boost/predef/platform/android.h \
 /usr/include/boost/predef/platform.h \
 /usr/include/boost/predef/platform/cloudabi.h \
 /usr/include/boost/predef/platform/mingw.h \
 /usr/include/boost/predef/platform/mingw32.h \
 /usr/include/boost/predef/platform/mingw64.h \
 /usr/include/boost/predef/platform/windows_uwp.h \
 /usr/include/boost/predef/platform/windows_desktop.h \
 /usr/include/boost/predef/platform/windows_phone.h \
 /usr/include/boost/predef/platform/windows_server.h \
 /usr/include/boost/predef/platform/windows_store.h \
 /usr/include/boost/predef/platform/windows_system.h \
 /usr/include/boost/predef/platform/windows_runtime.h \
 /usr/include/boost/predef/platform/ios.h \
 /usr/include/boost/predef/hardware.h \
 /usr/include/boost/predef/hardware/simd.h \
 /usr/include/boost/predef/hardware/simd/x86.h \
 /usr/include/boost/predef/hardware/simd/x86/versions.h \
 /usr/include/boost/predef/hardware/simd/x86_amd.h \
 /usr/include/boost/predef/hardware/simd/x86_amd/versions.h \
 /usr/include/boost/predef/hardware/simd/arm.h \
 /usr/include/boost/predef/hardware/simd/arm/versions.h \
 /usr/include/boost/predef/hardware/simd/ppc.h \
 /usr/include/boost/predef/hardware/simd/ppc/versions.h \
 /usr/include/boost/predef/version.h \
 /usr/lib/gcc/x86_64-linux-gnu/12/include/unwind.h \
 /usr/include/boost/stacktrace/detail/frame_decl.hpp \
 /usr/include/boost/stacktrace/detail/void_ptr_cast.hpp \
 /usr/include/boost/type_traits/is_pointer.hpp \
 /usr/include/boost/stacktrace/detail/frame_unwind.ipp \
 /usr/include/boost/stacktrace/detail/to_hex_array.hpp \
 /usr/include/boost/array.hpp /usr/include/c++/12/iterator \
 /usr/include/c++/12/bits/stream_iterator.h /usr/include/boost/swap.hpp \
 /usr/include/boost/type_traits/make_unsigned.hpp \
 /usr/include/boost/type_traits/conditional.hpp \
 /usr/include/boost/type_traits/is_integral.hpp \
 /usr/include/boost/type_traits/is_signed.hpp \
 /usr/include/boost/type_traits/is_enum.hpp /usr/include/c++/12/climits \
 /usr/lib/gcc/x86_64-linux-gnu/12/include/limits.h \
 /usr/lib/gcc/x86_64-linux-gnu/12/include/syslimits.h \
 /usr/include/limits.h /usr/include/x86_64-linux-gnu/bits/posix1_lim.h \
 /usr/include/x86_64-linux-gnu/bits/local_lim.h \
 /usr/include/linux/limits.h \
 /usr/include/x86_64-linux-gnu/bits/posix2_lim.h \
 /usr/include/x86_64-linux-gnu/bits/xopen_lim.h \
 /usr/include/x86_64-linux-gnu/bits/uio_lim.h \
 /usr/include/boost/type_traits/is_unsigned.hpp \
 /usr/include/boost/type_traits/is_same.hpp \
 /usr/include/boost/stacktrace/detail/location_from_symbol.hpp \
 /usr/include/dlfcn.h /usr/include/x86_64-linux-gnu/bits/dlfcn.h \
 /usr/include/x86_64-linux-gnu/bits/dl_find_object.h \
 /usr/include/boost/stacktrace/detail/to_dec_array.hpp \
 /usr/include/boost/stacktrace/detail/unwind_base_impls.hpp \
 /usr/include/boost/stacktrace/stacktrace.hpp \
 /usr/include/boost/core/no_exceptions_support.hpp \
 /usr/include/boost/container_hash/hash_fwd.hpp \
 /usr/include/boost/stacktrace/stacktrace_fwd.hpp
