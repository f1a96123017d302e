# Writes debian/changelog, kept in Debian's form, as the RPM's
# %changelog into ${PROJECT_BINARY_DIR}/rpm_changelog: one entry a
# version, newest first, each headed by its day, its maintainer and
# VERSION-1, with a "- " before each item.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog lines)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
  CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
set(rpm_changelog "")
set(items "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\) ")
    set(version ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  \\* (.*)$")
    string(APPEND items "\n- ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    (.*)$")
    string(APPEND items " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- (.*>)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    # " -- NAME <MAIL>  Mon, 14 Dec 2026 12:00:00 +0000" as "* Mon Dec 14 2026 NAME <MAIL>"
    string(APPEND rpm_changelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} "
                                "${CMAKE_MATCH_1} - ${version}-1${items}\n\n")
    set(items "")
  endif()
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/rpm_changelog "${rpm_changelog}")
