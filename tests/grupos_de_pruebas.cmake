# Read by CTest (a test include file), with these set by the file that includes it:
#   programa     a test program
#   carpeta      the folder its cases run in
#   entorno      the environment every case gets (NAME=value;...)
#   tiempo       each case's time limit in seconds
#   lista        where the cases found are kept between runs of CTest
#   largos       the suites known to take several seconds
#
# One CTest case per GoogleTest suite, run as "<program> --gtest_filter=<Suite>.*": each
# process a case starts loads Qt and makes its application, about a twentieth of a second,
# which a case per test paid some 1,500 times over the whole suite. A suite's tests still run
# in a process of their own, in their order. The parts of a long table split into parts (a
# parameterised suite named in `largos`) stay one case each, so that they run side by side.
if(NOT EXISTS "${programa}")
  get_filename_component(nombre "${programa}" NAME)
  add_test("${nombre}_SIN_COMPILAR" "${nombre}_SIN_COMPILAR")
  return()
endif()

if(NOT EXISTS "${lista}" OR NOT "${lista}" IS_NEWER_THAN "${programa}" OR NOT "${lista}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  execute_process(COMMAND "${programa}" --gtest_list_tests
    WORKING_DIRECTORY "${carpeta}"
    TIMEOUT 60
    OUTPUT_VARIABLE salida
    ERROR_VARIABLE errores
    RESULT_VARIABLE resultado)
  if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "No se pudieron listar las pruebas de ${programa} (${resultado}):\n${salida}\n${errores}")
  endif()
  # A list line is "Suite." (then, for a typed suite, a comment) or "  Test" (then, for a
  # parameterised one, a comment).
  string(REPLACE ";" "\\;" salida "${salida}")
  string(REPLACE "\n" ";" lineas "${salida}")
  set(casos "")
  set(grupo "")
  foreach(linea IN LISTS lineas)
    string(REGEX REPLACE "#.*" "" linea "${linea}")
    string(STRIP "${linea}" nombre)
    if(nombre STREQUAL "")
      continue()
    endif()
    if(NOT linea MATCHES "^ ")
      string(REGEX REPLACE "\\.$" "" grupo "${nombre}")
      list(FIND largos "${grupo}" largo_grupo)
    elseif(nombre MATCHES "^DISABLED_" OR grupo MATCHES "^DISABLED_")
      continue()
    elseif(grupo MATCHES "/" AND NOT largo_grupo EQUAL -1)
      list(APPEND casos "${grupo}.${nombre}")
    else()
      # A suite once, however many tests it has.
      list(FIND casos "${grupo}" ya)
      if(ya EQUAL -1)
        list(APPEND casos "${grupo}")
      endif()
    endif()
  endforeach()
  file(WRITE "${lista}" "${casos}")
endif()

file(READ "${lista}" casos)
foreach(caso IN LISTS casos)
  if(caso MATCHES "\\.")
    set(filtro "${caso}")
  else()
    set(filtro "${caso}.*")
  endif()
  add_test("${caso}" "${programa}" "--gtest_filter=${filtro}")
  set_tests_properties("${caso}" PROPERTIES WORKING_DIRECTORY "${carpeta}" ENVIRONMENT "${entorno}" TIMEOUT "${tiempo}")
  # Until CTest has timed a case (a fresh build), the long ones start first, so that the
  # last minutes do not leave one core waiting on one of them.
  string(REGEX REPLACE "\\..*" "" grupo "${caso}")
  list(FIND largos "${grupo}" largo)
  if(NOT largo EQUAL -1)
    set_tests_properties("${caso}" PROPERTIES COST 10)
  endif()
endforeach()
