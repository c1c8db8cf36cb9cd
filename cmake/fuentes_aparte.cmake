# Library sources compiled on their own in a batched build: each still repeats a name at
# file scope (a helper, a constant) that another source of its subsystem has too.
set(BRISOLVEK_FUENTES_APARTE
  src/accounts/frmmediosdepago.cpp
  src/accounts/frmpagostransferencias.cpp
  src/carts/carrito_guardado.cpp
  src/carts/documentos_busqueda.cpp
  src/core/componentes.cpp
  src/core/db_revision.cpp
  src/export/cuerpo_novedades.cpp
  src/export/export_excel.cpp
  src/grid/listgrid_csv.cpp
  src/invoicing/finalizar_venta.cpp
  src/invoicing/frmfacturar.cpp
  src/invoicing/frmfacturar_cliente.cpp
  src/invoicing/frmfacturar_completado.cpp
  src/invoicing/frmfacturar_finalizar.cpp
  src/invoicing/frmnotadecredito.cpp
  src/invoicing/nota_credito_afip.cpp
  src/invoicing/venta_guardada.cpp
  src/invoicing/archivo_venta_pendiente.cpp
  src/invoicing/asiento_venta_pendiente.cpp
  src/invoicing/comprobante_en_vuelo.cpp
  src/invoicing/mensajes_ventas_pendientes.cpp
  src/invoicing/ventas_pendientes.cpp
  src/invoicing/veredictos_dispositivo.cpp
  src/pricelists/detalle_articulo.cpp
  src/pricelists/edicion_precios.cpp
)
list(TRANSFORM BRISOLVEK_FUENTES_APARTE PREPEND ${CMAKE_SOURCE_DIR}/)
if(BRISOLVEK_FUENTES_APARTE)
  set_source_files_properties(${BRISOLVEK_FUENTES_APARTE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
