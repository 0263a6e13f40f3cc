# What "cmake --install" puts under a prefix.

# The bundle keeps its shape, since the program looks for Resources/ beside its own folder.
set(bundle lib/quelmor)
install(TARGETS quelmor DESTINATION ${bundle}/bin)
install(DIRECTORY ${PROJECT_BINARY_DIR}/Resources DESTINATION ${bundle} USE_SOURCE_PERMISSIONS
        PATTERN models EXCLUDE)
# Of the models that ./dev fetched, the one that ships (cmake/models.cmake); the benchmark fetches others.
include(cmake/models.cmake)
install(DIRECTORY ${PROJECT_BINARY_DIR}/Resources/models/${QUELMOR_DEFAULT_NAME_MODEL}
        DESTINATION ${bundle}/Resources/models OPTIONAL PATTERN *.partial EXCLUDE)
install(SCRIPT cmake/launcher.cmake)

set(icons share/icons/hicolor)
install(FILES icons/32x32.png DESTINATION ${icons}/32x32/apps RENAME quelmor.png)
install(FILES icons/128x128.png DESTINATION ${icons}/128x128/apps RENAME quelmor.png)
install(FILES icons/128x128@2x.png DESTINATION ${icons}/256x256/apps RENAME quelmor.png)
install(FILES icons/icon.png DESTINATION ${icons}/512x512/apps RENAME quelmor.png)
install(FILES icons/mark.svg DESTINATION ${icons}/scalable/apps RENAME quelmor.svg)

# The licence notices; docs/licences/README.md says what each covers.
set(notices share/doc/quelmor/licences)
install(DIRECTORY docs/licences/ DESTINATION ${notices})
install(FILES build/ui/licences.md DESTINATION ${notices}/page RENAME packages.md)
install(FILES ui/node_modules/@fontsource/ibm-plex-sans/LICENSE DESTINATION ${notices}/page RENAME ibm-plex-sans.txt)
install(DIRECTORY build/ui/pdfjs DESTINATION ${notices}/page FILES_MATCHING PATTERN "LICENSE*")
install(FILES /usr/share/common-licenses/Apache-2.0 DESTINATION ${notices} RENAME apache-2.0.txt)

function(quelmor_install_debian_notice package folder)
  install(FILES /usr/share/doc/${package}/copyright DESTINATION ${folder} RENAME ${package}.txt)
endfunction()

quelmor_install_debian_notice(nlohmann-json3-dev ${notices})
# PDFium comes without the notices of the libraries inside it. Debian packages the same libraries.
foreach(package libfreetype6 libharfbuzz0b libicu72 libjpeg62-turbo liblcms2-2 libopenjp2-7 zlib1g)
  quelmor_install_debian_notice(${package} ${notices}/pdfium)
endforeach()
