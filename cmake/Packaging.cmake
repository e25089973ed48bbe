# What `cmake --install` puts on a system and the .deb that carries it: the
# tool (which also generates demo databases), libpayslip.so with its header,
# and a man page made from the tool's own help.
include(GNUInstallDirs)

install(TARGETS payslip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS payslip_export LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} FILE_SET HEADERS EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/payslip.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(manPage ${PROJECT_BINARY_DIR}/payslip.1)
  add_custom_command(OUTPUT ${manPage}.gz
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
      ${HELP2MAN} --no-info --no-discard-stderr --section=1
        --name "payslips, pay advices and saved employee selections of a payroll database"
        --include ${PROJECT_SOURCE_DIR}/cmake/payslip.h2m --output ${manPage} $<TARGET_FILE:payslip>
    COMMAND gzip -9nf ${manPage}
    DEPENDS payslip ${PROJECT_SOURCE_DIR}/cmake/payslip.h2m
    COMMENT "Man page from payslip --help")
  add_custom_target(payslip_man ALL DEPENDS ${manPage}.gz)
  install(FILES ${manPage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man page (scripts/install-deps.sh installs it)")
endif()

set(CPACK_PACKAGE_NAME payslip)
set(CPACK_PACKAGE_VENDOR "payslip developers")
set(CPACK_PACKAGE_CONTACT "payslip developers <payslip@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Payslips, pay advices and saved employee selections of a payroll database")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The payslip module of a payroll suite for employers paying under the Singapore statutory scheme: "
  "the payslip run (preview, print, PDF), protected PDF pay advices, their store and publishing, "
  "saved employee selections, the desktop windows, the host application's export libpayslip.so, "
  "and the payslip command line tool with its demo employer.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time rather than linked: Qt's platform plugins (offscreen
# included), the fonts the payslip layout names and the buttons' icons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, fontconfig, adwaita-icon-theme")
include(CPack)
