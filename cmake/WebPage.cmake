# The web page: brindle.js, brindle.wasm and brindle.data (the preloaded assets/)
# beside the page's own index.html, all in BRINDLE_WEB_OUT. The same files run
# under node for the headless comparisons (app/platform/web/node-run.js).
set(BRINDLE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder the web page is written to")
set_target_properties(brindle PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${BRINDLE_WEB_OUT})
target_link_options(brindle PRIVATE
  "SHELL:-s ENVIRONMENT=web,node"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s EXIT_RUNTIME=1"
  "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','callMain','UTF8ToString']"
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_brindle_probe']"
  -lidbfs.js -lnodefs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
# The assets are packed at link time, so a changed asset must relink.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET brindle APPEND PROPERTY LINK_DEPENDS ${web_assets})

foreach(page index.html page.js node-run.js)
  configure_file(${CMAKE_SOURCE_DIR}/app/platform/web/${page} ${BRINDLE_WEB_OUT}/${page} COPYONLY)
endforeach()
