# Shared precompiled headers: one of each kind, built once and reused by
# every target of that kind (libraries, programs, tests and benchmarks), so
# no target parses the Qt headers for itself.
#   corv_use_pch(<target> core)     Qt Core, for the widget-free targets
#   corv_use_pch(<target> widgets)  Qt Widgets, Gui and Core
# A header is only used where it was made with the same code-generation
# settings and no macro the user lacks: every object is position-independent
# code of one kind (-fPIC, programs included, which link as position-
# independent executables all the same), and the headers are made with Qt
# Core's definitions only, the Gui and Widgets headers taken by their folders.
set(CORV_PCH_STUB ${CMAKE_BINARY_DIR}/corv_pch_stub.cpp)
if(NOT EXISTS ${CORV_PCH_STUB})
  file(WRITE ${CORV_PCH_STUB} "// The shared precompiled headers are made with this empty source.\n")
endif()

add_library(corv_pch_core OBJECT ${CORV_PCH_STUB})
set_target_properties(corv_pch_core PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
target_link_libraries(corv_pch_core PRIVATE Qt6::Core)
# The Qt headers most of our files include, not the whole modules: a smaller
# header is cheaper to load and leaves fewer templates to instantiate in every
# unit. A file needing another header includes it as usual.
set(CORV_PCH_CORE_HEADERS
  <QString> <QStringList> <QList> <QHash> <QSet> <QVector> <QVariant> <QVariantList> <QByteArray>
  <QObject> <QPointer> <QDate> <QDateTime> <QLocale> <QRegularExpression> <QFile> <QFileInfo>
  <QDir> <QDirIterator> <QTemporaryDir> <QTemporaryFile> <QStandardPaths> <QSettings> <QProcess>
  <QTimer> <QElapsedTimer> <QEvent> <QCoreApplication> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QCryptographicHash> <QUrl> <QUuid>)
target_precompile_headers(corv_pch_core PRIVATE ${CORV_PCH_CORE_HEADERS})

add_library(corv_pch_widgets OBJECT ${CORV_PCH_STUB})
set_target_properties(corv_pch_widgets PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
target_link_libraries(corv_pch_widgets PRIVATE Qt6::Core)
target_include_directories(corv_pch_widgets SYSTEM PRIVATE
  $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
target_precompile_headers(corv_pch_widgets PRIVATE ${CORV_PCH_CORE_HEADERS}
  <QKeyEvent> <QCloseEvent> <QResizeEvent> <QAction> <QImage> <QPixmap> <QScreen> <QClipboard>
  <QGuiApplication> <QApplication> <QWidget> <QDialog> <QFrame> <QLabel> <QPushButton>
  <QAbstractButton> <QLineEdit> <QPlainTextEdit> <QComboBox> <QCheckBox> <QRadioButton> <QGroupBox>
  <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QTreeWidget> <QTreeView> <QTableView> <QTableWidget>
  <QListWidget> <QHeaderView> <QTabWidget> <QToolButton> <QToolBar> <QMenu> <QMenuBar> <QMdiArea>
  <QMdiSubWindow> <QStyle>)

# A target's generated moc collection holds only the classes declared in its
# headers; where none of its headers declares one, the collection is empty
# and loading the header there would be pure cost.
function(corv_use_pch target kind)
  target_precompile_headers(${target} REUSE_FROM corv_pch_${kind})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(source MATCHES "\\.(h|hpp)$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      if(EXISTS ${source})
        file(STRINGS ${source} moc_classes REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(moc_classes)
          return()
        endif()
      endif()
    endif()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
