# Library sources compiled on their own in a batched build: each still repeats a name at
# file scope (a helper, a constant) that another source of its subsystem has too, or gives a
# class a member of a type of its own anonymous namespace, which a batch warns about.
set(BRISOLVEK_FUENTES_APARTE
  src/pricelists/detalle_articulo.cpp
  src/pricelists/edicion_precios.cpp
)
list(TRANSFORM BRISOLVEK_FUENTES_APARTE PREPEND ${CMAKE_SOURCE_DIR}/)
if(BRISOLVEK_FUENTES_APARTE)
  set_source_files_properties(${BRISOLVEK_FUENTES_APARTE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
