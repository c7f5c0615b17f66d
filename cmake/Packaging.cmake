# `cpack -G DEB` in the build folder makes harumoa_<version>_<arch>.deb from
# the install rules: Harumoa in /usr/bin, Restova in /usr/libexec/harumoa,
# the desktop entry, icons and AppStream file below /usr/share.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME harumoa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Record medical expenses for the medical expense deduction")
set(CPACK_PACKAGE_DESCRIPTION
  "Harumoa keeps the medical expenses a household in Japan pays during the year\n\
and prepares them for the medical expense deduction of the annual tax return.")
set(HARUMOA_PACKAGE_MAINTAINER "Harumoa maintainers <harumoa@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${HARUMOA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from dpkg-shlibdeps; these are what the program loads or
# shows without linking them: Qt's Japanese texts, the Japanese font and the
# Japanese OCR data that reading receipts loads into Tesseract.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-noto-cjk, tesseract-ocr-jpn")
# Opening folders, documents and web pages goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
