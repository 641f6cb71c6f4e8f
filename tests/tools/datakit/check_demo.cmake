# Runs the kit into a fresh folder and checks that the installation's files are there, the
# required data files non-empty, and that each file of the kit the build's tests read (KIT, which a
# sanitizer build takes from the optimised build) is the same as this build's tool writes: a
# build whose compiler got the kit's encoders wrong would otherwise test against bytes it cannot
# make.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${DATAKIT}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "datakit failed: ${rc}")
endif()
foreach(name map0.ksd staidx0.ksd statics0.ksd artidx.ksd art.ksd anim.idx anim.ksd soundidx.ksd sound.ksd
             texidx.ksd texmaps.ksd gumpidx.ksd gumpart.ksd multi.idx multi.ksd skills.idx skills.ksd verdata.ksd
             vt.cfg login.cfg verinfo chardata.ksd ignore.lst vtbscene.lst speech.ksd stadifl0.ksd mapdifl0.ksd
             sound.def gump.def anim1.def anim2.def anim3.def anim4.def art.def texterr.def body.def corpse.def)
  file(SIZE "${OUT}/${name}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${name} is empty")
  endif()
endforeach()
foreach(name stadifi0.ksd stadif0.ksd stadifi1.ksd stadif1.ksd stadifi2.ksd stadif2.ksd stadifi3.ksd stadif3.ksd
             mapdif0.ksd mapdif1.ksd mapdif2.ksd mapdif3.ksd map2.ksd staidx2.ksd statics2.ksd anim2.idx anim2.ksd
             anim3.idx anim3.ksd map3.ksd staidx3.ksd statics3.ksd)
  if(NOT EXISTS "${OUT}/${name}")
    message(FATAL_ERROR "${name} is missing")
  endif()
endforeach()
file(GLOB_RECURSE kit_files RELATIVE "${KIT}" "${KIT}/*")
if(NOT kit_files)
  message(FATAL_ERROR "no kit in ${KIT}")
endif()
foreach(name IN LISTS kit_files)
  if(NOT EXISTS "${OUT}/${name}")
    message(FATAL_ERROR "${name} of ${KIT} is not written")
  endif()
  file(SHA256 "${KIT}/${name}" want)
  file(SHA256 "${OUT}/${name}" got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${name} differs from the one in ${KIT}")
  endif()
endforeach()
