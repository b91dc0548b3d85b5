<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>Dialogs</name>
    <message>
        <location filename="../dialogs.cpp" line="18"/>
        <source>Aviso</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <location filename="../dialogs.cpp" line="19"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../dialogs.cpp" line="20"/>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message>
        <location filename="../dialogs.cpp" line="21"/>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
</context>
</TS>
