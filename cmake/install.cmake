# What `cmake --install` (and `make install`) puts under the prefix: libkelvo_c with its headers,
# pkg-config file and CMake package; the plug-in with its loader file; the host libraries and
# tessel, so that the console runs from the prefix; the license and the change log.
include(CMakePackageConfigHelpers)

set(kelvo_targets kelvo_c)
if(KELVO_BUILD_STATIC)
    list(APPEND kelvo_targets kelvo_c_static)
endif()
install(TARGETS ${kelvo_targets} EXPORT KelvoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/kelvo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The plug-in and the host beside it; tessel loads every loader file in its library folder.
install(TARGETS kelvogateway LibTessel api_tessel output_stream MALLOC
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/kelvo.loader DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS tessel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# pkg-config: the prefix found from the file's own place, so that a moved prefix still works.
file(RELATIVE_PATH pkgconfig_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/kelvo.pc.in ${CMAKE_BINARY_DIR}/kelvo.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kelvo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The CMake package: find_package(Kelvo) gives Kelvo::kelvo_c (and Kelvo::kelvo_c_static).
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Kelvo)
install(EXPORT KelvoTargets NAMESPACE Kelvo:: DESTINATION ${package_dir})
configure_package_config_file(cmake/KelvoConfig.cmake.in ${CMAKE_BINARY_DIR}/KelvoConfig.cmake
                              INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KelvoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KelvoConfig.cmake ${CMAKE_BINARY_DIR}/KelvoConfigVersion.cmake
        DESTINATION ${package_dir})

install(FILES LICENSE CHANGELOG.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
