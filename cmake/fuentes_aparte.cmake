# Library sources compiled on their own in a batched build, none at present. A source goes
# here when it cannot share a batch: when it repeats a name at file scope (a helper, a
# constant) that another source of its subsystem has too, or gives a class a member of a type
# of its own anonymous namespace, which a batch warns about. The way out is to name it for
# its file, or to move a helper that two sources hold to one shared place.
set(BRISOLVEK_FUENTES_APARTE
)
list(TRANSFORM BRISOLVEK_FUENTES_APARTE PREPEND ${CMAKE_SOURCE_DIR}/)
if(BRISOLVEK_FUENTES_APARTE)
  set_source_files_properties(${BRISOLVEK_FUENTES_APARTE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
