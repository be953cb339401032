# Installation: the client headers, libqovcom, the registrar qovregsvr, and the three modules in
# a directory of their own (lib/qovwmv: they are registered and loaded, never linked), with a
# CMake package (find_package(qovwmv)) and a pkg-config file (qovwmv.pc). Both find everything
# relative to where they are installed, so `cmake --install <build> --prefix <dir>` works for
# any <dir>.
include(CMakePackageConfigHelpers)

set(QOV_SERVER_MODULES qovwmvfile qovaudioconverter qovmpeg2decoder qovxmldom qovmlang)
set(QOV_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/qovwmv)
set(QOV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/qovwmv)
set(QOV_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed registrar and modules find libqovcom relative to themselves.
file(RELATIVE_PATH qov_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH qov_modules_to_lib /${QOV_INSTALL_MODULEDIR} /${CMAKE_INSTALL_LIBDIR})
string(REGEX REPLACE "/$" "" qov_modules_to_lib "${qov_modules_to_lib}")
set_target_properties(qovregsvr PROPERTIES INSTALL_RPATH "$ORIGIN/${qov_bin_to_lib}")
set_target_properties(${QOV_SERVER_MODULES} PROPERTIES INSTALL_RPATH "$ORIGIN/${qov_modules_to_lib}")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/qovcom ${PROJECT_SOURCE_DIR}/include/qovwmv
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS qovcom EXPORT qovwmvTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS qovregsvr EXPORT qovwmvTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${QOV_SERVER_MODULES} EXPORT qovwmvTargets LIBRARY DESTINATION ${QOV_INSTALL_MODULEDIR})

# The CMake package: qovwmv::qovcom to link, qovwmv::qovregsvr and the modules to register.
install(EXPORT qovwmvTargets NAMESPACE qovwmv:: DESTINATION ${QOV_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/qovwmvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qovwmvConfig.cmake
  INSTALL_DESTINATION ${QOV_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR QOV_INSTALL_MODULEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qovwmvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qovwmvConfig.cmake ${PROJECT_BINARY_DIR}/qovwmvConfigVersion.cmake
  DESTINATION ${QOV_INSTALL_CMAKEDIR})

# The pkg-config file, its prefix relative to its own directory.
file(RELATIVE_PATH QOV_PKGCONFIG_TO_PREFIX /${QOV_INSTALL_PKGCONFIGDIR} /)
string(REGEX REPLACE "/$" "" QOV_PKGCONFIG_TO_PREFIX "${QOV_PKGCONFIG_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/qovwmv.pc.in ${PROJECT_BINARY_DIR}/qovwmv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qovwmv.pc DESTINATION ${QOV_INSTALL_PKGCONFIGDIR})
