! The model's BMI components for Fortran: bmi_velmoran_sand_transport and
! bmi_velmoran_mud_bed extend bmif_2_0's bmi, each on the C BMI of
! libvelmoran_bmi (velmoran_bmi.h), so every answer is the C++ component's.
! Indices are 1-based; types are "double precision" and "integer"; shapes,
! spacings and origins are ordered [ny, nx] as in C. initialize reads the
! same YAML configuration as C and C++; finalize frees the component.
! A failing function returns BMI_FAILURE and velmoran_bmi_last_error() says
! why. One component is used from one thread at a time. An object owns its
! component from initialize to finalize: finalize it before it goes out of
! scope or is initialized again, and do not copy it by assignment (the
! copy would share the component).
module bmi_velmoran

  use, intrinsic :: iso_c_binding
  use bmif_2_0
  implicit none
  private

  public :: bmi_velmoran_sand_transport, bmi_velmoran_mud_bed, velmoran_bmi_last_error

  ! The C struct Bmi of bmi.h: the data, then the 41 functions in order.
  type, bind(c) :: c_bmi
     type(c_ptr) :: data
     type(c_funptr) :: initialize, update, update_until, finalize
     type(c_funptr) :: get_component_name, get_input_item_count, get_output_item_count, &
          get_input_var_names, get_output_var_names
     type(c_funptr) :: get_var_grid, get_var_type, get_var_units, get_var_itemsize, &
          get_var_nbytes, get_var_location
     type(c_funptr) :: get_current_time, get_start_time, get_end_time, get_time_units, &
          get_time_step
     type(c_funptr) :: get_value, get_value_ptr, get_value_at_indices
     type(c_funptr) :: set_value, set_value_at_indices
     type(c_funptr) :: get_grid_rank, get_grid_size, get_grid_type
     type(c_funptr) :: get_grid_shape, get_grid_spacing, get_grid_origin
     type(c_funptr) :: get_grid_x, get_grid_y, get_grid_z
     type(c_funptr) :: get_grid_node_count, get_grid_edge_count, get_grid_face_count, &
          get_grid_edge_nodes, get_grid_face_edges, get_grid_face_nodes, get_grid_nodes_per_face
  end type c_bmi

  type, abstract, extends(bmi) :: velmoran_component
     private
     type(c_bmi), pointer :: c => null()
     character(len=BMI_MAX_COMPONENT_NAME), pointer :: component_name => null()
     character(len=BMI_MAX_VAR_NAME), pointer :: input_names(:) => null()
     character(len=BMI_MAX_VAR_NAME), pointer :: output_names(:) => null()
   contains
     procedure :: get_component_name => vm_get_component_name
     procedure :: get_input_item_count => vm_get_input_item_count
     procedure :: get_output_item_count => vm_get_output_item_count
     procedure :: get_input_var_names => vm_get_input_var_names
     procedure :: get_output_var_names => vm_get_output_var_names
     procedure :: initialize => vm_initialize
     procedure :: finalize => vm_finalize
     procedure :: get_start_time => vm_get_start_time
     procedure :: get_end_time => vm_get_end_time
     procedure :: get_current_time => vm_get_current_time
     procedure :: get_time_step => vm_get_time_step
     procedure :: get_time_units => vm_get_time_units
     procedure :: update => vm_update
     procedure :: update_until => vm_update_until
     procedure :: get_var_grid => vm_get_var_grid
     procedure :: get_grid_type => vm_get_grid_type
     procedure :: get_grid_rank => vm_get_grid_rank
     procedure :: get_grid_shape => vm_get_grid_shape
     procedure :: get_grid_size => vm_get_grid_size
     procedure :: get_grid_spacing => vm_get_grid_spacing
     procedure :: get_grid_origin => vm_get_grid_origin
     procedure :: get_grid_x => vm_get_grid_x
     procedure :: get_grid_y => vm_get_grid_y
     procedure :: get_grid_z => vm_get_grid_z
     procedure :: get_grid_node_count => vm_get_grid_node_count
     procedure :: get_grid_edge_count => vm_get_grid_edge_count
     procedure :: get_grid_face_count => vm_get_grid_face_count
     procedure :: get_grid_edge_nodes => vm_get_grid_edge_nodes
     procedure :: get_grid_face_edges => vm_get_grid_face_edges
     procedure :: get_grid_face_nodes => vm_get_grid_face_nodes
     procedure :: get_grid_nodes_per_face => vm_get_grid_nodes_per_face
     procedure :: get_var_type => vm_get_var_type
     procedure :: get_var_units => vm_get_var_units
     procedure :: get_var_itemsize => vm_get_var_itemsize
     procedure :: get_var_nbytes => vm_get_var_nbytes
     procedure :: get_var_location => vm_get_var_location
     procedure :: get_value_int => vm_get_value_int
     procedure :: get_value_float => vm_get_value_float
     procedure :: get_value_double => vm_get_value_double
     procedure :: get_value_ptr_int => vm_get_value_ptr_int
     procedure :: get_value_ptr_float => vm_get_value_ptr_float
     procedure :: get_value_ptr_double => vm_get_value_ptr_double
     procedure :: get_value_at_indices_int => vm_get_value_at_indices_int
     procedure :: get_value_at_indices_float => vm_get_value_at_indices_float
     procedure :: get_value_at_indices_double => vm_get_value_at_indices_double
     procedure :: set_value_int => vm_set_value_int
     procedure :: set_value_float => vm_set_value_float
     procedure :: set_value_double => vm_set_value_double
     procedure :: set_value_at_indices_int => vm_set_value_at_indices_int
     procedure :: set_value_at_indices_float => vm_set_value_at_indices_float
     procedure :: set_value_at_indices_double => vm_set_value_at_indices_double
  end type velmoran_component

  type, extends(velmoran_component) :: bmi_velmoran_sand_transport
  end type bmi_velmoran_sand_transport

  type, extends(velmoran_component) :: bmi_velmoran_mud_bed
  end type bmi_velmoran_mud_bed

  ! The kinds of the C functions, by their arguments after the struct.
  abstract interface
     integer(c_int) function c_of_self(self) bind(c)
       import :: c_ptr, c_int
       type(c_ptr), value :: self
     end function c_of_self
     integer(c_int) function c_of_text_in(self, text) bind(c)
       import :: c_ptr, c_int, c_char
       type(c_ptr), value :: self
       character(kind=c_char) :: text(*)
     end function c_of_text_in
     integer(c_int) function c_of_double(self, x) bind(c)
       import :: c_ptr, c_int, c_double
       type(c_ptr), value :: self
       real(c_double), value :: x
     end function c_of_double
     integer(c_int) function c_of_pointer(self, p) bind(c)
       import :: c_ptr, c_int
       type(c_ptr), value :: self, p
     end function c_of_pointer
     integer(c_int) function c_of_name_pointer(self, name, p) bind(c)
       import :: c_ptr, c_int, c_char
       type(c_ptr), value :: self, p
       character(kind=c_char) :: name(*)
     end function c_of_name_pointer
     integer(c_int) function c_of_name_at(self, name, dest, inds, count) bind(c)
       import :: c_ptr, c_int, c_char
       type(c_ptr), value :: self, dest, inds
       character(kind=c_char) :: name(*)
       integer(c_int), value :: count
     end function c_of_name_at
     integer(c_int) function c_of_name_set_at(self, name, inds, count, src) bind(c)
       import :: c_ptr, c_int, c_char
       type(c_ptr), value :: self, inds, src
       character(kind=c_char) :: name(*)
       integer(c_int), value :: count
     end function c_of_name_set_at
     integer(c_int) function c_of_grid_pointer(self, grid, p) bind(c)
       import :: c_ptr, c_int
       type(c_ptr), value :: self, p
       integer(c_int), value :: grid
     end function c_of_grid_pointer
  end interface

  interface
     type(c_ptr) function register_sand_transport(model) bind(c, name="register_bmi_velmoran_sand_transport")
       import :: c_ptr
       type(c_ptr), value :: model
     end function register_sand_transport
     type(c_ptr) function register_mud_bed(model) bind(c, name="register_bmi_velmoran_mud_bed")
       import :: c_ptr
       type(c_ptr), value :: model
     end function register_mud_bed
     type(c_ptr) function c_last_error() bind(c, name="bmi_velmoran_last_error")
       import :: c_ptr
     end function c_last_error
     subroutine c_fail(message) bind(c, name="bmi_velmoran_fail")
       import :: c_char
       character(kind=c_char) :: message(*)
     end subroutine c_fail
     integer(c_size_t) function c_strlen(s) bind(c, name="strlen")
       import :: c_ptr, c_size_t
       type(c_ptr), value :: s
     end function c_strlen
  end interface

contains

  ! The message of the last failure on this thread ("" if none).
  function velmoran_bmi_last_error() result(message)
    character(len=:), allocatable :: message
    character(kind=c_char), pointer :: chars(:)
    type(c_ptr) :: p
    integer :: n, k
    p = c_last_error()
    n = int(c_strlen(p))
    call c_f_pointer(p, chars, [n])
    allocate(character(len=n) :: message)
    do k = 1, n
       message(k:k) = chars(k)
    end do
  end function velmoran_bmi_last_error

  ! A failure of this module's own (a call before initialize, an array of
  ! the wrong kind or size): the text velmoran_bmi_last_error() gives.
  subroutine fail(message)
    character(len=*), intent(in) :: message
    call c_fail(message // c_null_char)
  end subroutine fail

  ! The component holds a C component (initialized, not finalized); if not,
  ! the reason is the one bmi_velmoran_fail reports.
  logical function ready(this)
    class(velmoran_component), intent(in) :: this
    ready = associated(this%c)
    if (.not. ready) call fail('the component is not initialized (or is finalized)')
  end function ready

  ! A C function f(self, out) of one double, through its pointer.
  integer function double_of(this, fp, x)
    class(velmoran_component), intent(in) :: this
    type(c_funptr), intent(in) :: fp
    double precision, intent(out) :: x
    procedure(c_of_pointer), pointer :: f
    real(c_double), target :: value
    call c_f_procpointer(fp, f)
    double_of = f(c_loc(this%c), c_loc(value))
    x = value
  end function double_of

  ! A C function f(self, grid, out) of one int, through its pointer.
  integer function grid_int_of(this, fp, grid, n)
    class(velmoran_component), intent(in) :: this
    type(c_funptr), intent(in) :: fp
    integer, intent(in) :: grid
    integer, intent(out) :: n
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: value
    call c_f_procpointer(fp, f)
    grid_int_of = f(c_loc(this%c), int(grid, c_int), c_loc(value))
    n = value
  end function grid_int_of

  ! A C text of a buffer, as Fortran text: up to the NUL, blank-padded.
  subroutine from_c(buffer, text)
    character(len=*), intent(in) :: buffer
    character(len=*), intent(out) :: text
    integer :: n
    n = index(buffer, c_null_char) - 1
    if (n < 0) n = len(buffer)
    text = buffer(1:n)
  end subroutine from_c

  function c_name(name) result(text)
    character(len=*), intent(in) :: name
    character(len=:, kind=c_char), allocatable :: text
    text = trim(name) // c_null_char
  end function c_name

  ! The C side's variable names, into `names` (allocated here).
  function fetch_names(c, fcount, fnames, names) result(status)
    type(c_bmi), pointer, intent(in) :: c
    type(c_funptr), intent(in) :: fcount, fnames
    character(len=BMI_MAX_VAR_NAME), pointer, intent(out) :: names(:)
    integer :: status
    procedure(c_of_pointer), pointer :: f
    character(len=BMI_MAX_VAR_NAME, kind=c_char), allocatable, target :: buffers(:)
    type(c_ptr), allocatable, target :: pointers(:)
    integer(c_int), target :: count
    integer :: k
    call c_f_procpointer(fcount, f)
    status = f(c_loc(c), c_loc(count))
    if (status /= BMI_SUCCESS) return
    allocate(buffers(count), pointers(count), names(count))
    do k = 1, count
       pointers(k) = c_loc(buffers(k))
    end do
    call c_f_procpointer(fnames, f)
    status = f(c_loc(c), c_loc(pointers))
    if (status /= BMI_SUCCESS) return
    do k = 1, count
       call from_c(buffers(k), names(k))
    end do
  end function fetch_names

  ! The number of items of the variable `name`; BMI_FAILURE unless its C
  ! type is `wanted` (a get_value_double of an integer variable fails).
  function variable_of(this, name, wanted, items) result(status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name, wanted
    integer, intent(out) :: items
    integer :: status
    character(len=BMI_MAX_TYPE_NAME, kind=c_char), target :: type
    integer(c_int), target :: nbytes, itemsize
    procedure(c_of_name_pointer), pointer :: f
    items = 0
    status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_var_type, f)
    if (f(c_loc(this%c), c_name(name), c_loc(type)) /= BMI_SUCCESS) return
    if (type(1:index(type, c_null_char) - 1) /= wanted) then
       call fail("'" // trim(name) // "' is of the C type " // type(1:index(type, c_null_char) - 1) // &
            ", not " // wanted)
       return
    end if
    call c_f_procpointer(this%c%get_var_nbytes, f)
    if (f(c_loc(this%c), c_name(name), c_loc(nbytes)) /= BMI_SUCCESS) return
    call c_f_procpointer(this%c%get_var_itemsize, f)
    if (f(c_loc(this%c), c_name(name), c_loc(itemsize)) /= BMI_SUCCESS) return
    items = nbytes / itemsize
    status = BMI_SUCCESS
  end function variable_of

  function vm_initialize(this, config_file) result(bmi_status)
    class(velmoran_component), intent(out) :: this
    character(len=*), intent(in) :: config_file
    integer :: bmi_status
    procedure(c_of_text_in), pointer :: f
    procedure(c_of_pointer), pointer :: g
    type(c_ptr) :: registered
    character(len=BMI_MAX_COMPONENT_NAME, kind=c_char), target :: name
    allocate(this%c)
    select type (this)
    class is (bmi_velmoran_sand_transport)
       registered = register_sand_transport(c_loc(this%c))
    class is (bmi_velmoran_mud_bed)
       registered = register_mud_bed(c_loc(this%c))
    end select
    call c_f_procpointer(this%c%initialize, f)
    bmi_status = f(c_loc(this%c), c_name(config_file))
    if (bmi_status /= BMI_SUCCESS) then
       deallocate(this%c)
       return
    end if
    allocate(this%component_name)
    call c_f_procpointer(this%c%get_component_name, g)
    bmi_status = g(c_loc(this%c), c_loc(name))
    if (bmi_status /= BMI_SUCCESS) return
    call from_c(name, this%component_name)
    bmi_status = fetch_names(this%c, this%c%get_input_item_count, this%c%get_input_var_names, &
         this%input_names)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = fetch_names(this%c, this%c%get_output_item_count, this%c%get_output_var_names, &
         this%output_names)
  end function vm_initialize

  function vm_finalize(this) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    integer :: bmi_status
    procedure(c_of_self), pointer :: f
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%finalize, f)
    bmi_status = f(c_loc(this%c))
    deallocate(this%c)
    if (associated(this%component_name)) deallocate(this%component_name)
    if (associated(this%input_names)) deallocate(this%input_names)
    if (associated(this%output_names)) deallocate(this%output_names)
  end function vm_finalize

  function vm_update(this) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    integer :: bmi_status
    procedure(c_of_self), pointer :: f
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%update, f)
    bmi_status = f(c_loc(this%c))
  end function vm_update

  function vm_update_until(this, time) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    double precision, intent(in) :: time
    integer :: bmi_status
    procedure(c_of_double), pointer :: f
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%update_until, f)
    bmi_status = f(c_loc(this%c), real(time, c_double))
  end function vm_update_until

  function vm_get_component_name(this, name) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), pointer, intent(out) :: name
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    nullify(name)
    if (.not. associated(this%component_name)) then
       call fail('the component is not initialized (or is finalized)')
       return
    end if
    name => this%component_name
    bmi_status = BMI_SUCCESS
  end function vm_get_component_name

  function vm_get_input_item_count(this, count) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(out) :: count
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    count = 0
    if (.not. associated(this%input_names)) then
       call fail('the component is not initialized (or is finalized)')
       return
    end if
    count = size(this%input_names)
    bmi_status = BMI_SUCCESS
  end function vm_get_input_item_count

  function vm_get_input_var_names(this, names) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), pointer, intent(out) :: names(:)
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    nullify(names)
    if (.not. associated(this%input_names)) then
       call fail('the component is not initialized (or is finalized)')
       return
    end if
    names => this%input_names
    bmi_status = BMI_SUCCESS
  end function vm_get_input_var_names

  function vm_get_output_item_count(this, count) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(out) :: count
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    count = 0
    if (.not. associated(this%output_names)) then
       call fail('the component is not initialized (or is finalized)')
       return
    end if
    count = size(this%output_names)
    bmi_status = BMI_SUCCESS
  end function vm_get_output_item_count

  function vm_get_output_var_names(this, names) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), pointer, intent(out) :: names(:)
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    nullify(names)
    if (.not. associated(this%output_names)) then
       call fail('the component is not initialized (or is finalized)')
       return
    end if
    names => this%output_names
    bmi_status = BMI_SUCCESS
  end function vm_get_output_var_names

  function vm_get_start_time(this, time) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    double precision, intent(out) :: time
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = double_of(this, this%c%get_start_time, time)
  end function vm_get_start_time

  function vm_get_end_time(this, time) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    double precision, intent(out) :: time
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = double_of(this, this%c%get_end_time, time)
  end function vm_get_end_time

  function vm_get_current_time(this, time) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    double precision, intent(out) :: time
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = double_of(this, this%c%get_current_time, time)
  end function vm_get_current_time

  function vm_get_time_step(this, time_step) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    double precision, intent(out) :: time_step
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = double_of(this, this%c%get_time_step, time_step)
  end function vm_get_time_step

  function vm_get_time_units(this, units) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(out) :: units
    integer :: bmi_status
    procedure(c_of_pointer), pointer :: f
    character(len=BMI_MAX_UNITS_NAME, kind=c_char), target :: text
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_time_units, f)
    bmi_status = f(c_loc(this%c), c_loc(text))
    call from_c(text, units)
  end function vm_get_time_units

  function vm_get_var_grid(this, name, grid) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    integer, intent(out) :: grid
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer(c_int), target :: value
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_var_grid, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(value))
    grid = value
  end function vm_get_var_grid

  function vm_get_var_itemsize(this, name, size) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    integer, intent(out) :: size
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer(c_int), target :: value
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_var_itemsize, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(value))
    size = value
  end function vm_get_var_itemsize

  function vm_get_var_nbytes(this, name, nbytes) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    integer, intent(out) :: nbytes
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer(c_int), target :: value
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_var_nbytes, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(value))
    nbytes = value
  end function vm_get_var_nbytes

  function vm_get_var_type(this, name, type) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    character(len=*), intent(out) :: type
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    character(len=BMI_MAX_TYPE_NAME, kind=c_char), target :: text
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_var_type, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(text))
    call from_c(text, type)
    ! Fortran's names of the C types.
    if (type == "double") type = "double precision"
    if (type == "int") type = "integer"
  end function vm_get_var_type

  function vm_get_var_units(this, name, units) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    character(len=*), intent(out) :: units
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    character(len=BMI_MAX_TYPE_NAME, kind=c_char), target :: text
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_var_units, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(text))
    call from_c(text, units)
  end function vm_get_var_units

  function vm_get_var_location(this, name, location) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    character(len=*), intent(out) :: location
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    character(len=BMI_MAX_TYPE_NAME, kind=c_char), target :: text
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_var_location, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(text))
    call from_c(text, location)
  end function vm_get_var_location

  function vm_get_grid_rank(this, grid, rank) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, intent(out) :: rank
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = grid_int_of(this, this%c%get_grid_rank, grid, rank)
  end function vm_get_grid_rank

  function vm_get_grid_size(this, grid, size) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, intent(out) :: size
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = grid_int_of(this, this%c%get_grid_size, grid, size)
  end function vm_get_grid_size

  function vm_get_grid_node_count(this, grid, count) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, intent(out) :: count
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = grid_int_of(this, this%c%get_grid_node_count, grid, count)
  end function vm_get_grid_node_count

  function vm_get_grid_edge_count(this, grid, count) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, intent(out) :: count
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = grid_int_of(this, this%c%get_grid_edge_count, grid, count)
  end function vm_get_grid_edge_count

  function vm_get_grid_face_count(this, grid, count) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, intent(out) :: count
    integer :: bmi_status
    bmi_status = BMI_FAILURE
    if (ready(this)) bmi_status = grid_int_of(this, this%c%get_grid_face_count, grid, count)
  end function vm_get_grid_face_count

  function vm_get_grid_type(this, grid, type) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    character(len=*), intent(out) :: type
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    character(len=BMI_MAX_TYPE_NAME, kind=c_char), target :: text
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_type, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(text))
    call from_c(text, type)
  end function vm_get_grid_type

  function vm_get_grid_shape(this, grid, shape) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, dimension(:), intent(out) :: shape
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    integer(c_int), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(shape), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_shape, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) shape = buffer(1:size(shape))
  end function vm_get_grid_shape

  function vm_get_grid_spacing(this, grid, spacing) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    double precision, dimension(:), intent(out) :: spacing
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    real(c_double), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(spacing), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_spacing, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) spacing = buffer(1:size(spacing))
  end function vm_get_grid_spacing

  function vm_get_grid_origin(this, grid, origin) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    double precision, dimension(:), intent(out) :: origin
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    real(c_double), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(origin), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_origin, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) origin = buffer(1:size(origin))
  end function vm_get_grid_origin

  function vm_get_grid_x(this, grid, x) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    double precision, dimension(:), intent(out) :: x
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    real(c_double), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(x), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_x, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) x = buffer(1:size(x))
  end function vm_get_grid_x

  function vm_get_grid_y(this, grid, y) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    double precision, dimension(:), intent(out) :: y
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    real(c_double), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(y), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_y, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) y = buffer(1:size(y))
  end function vm_get_grid_y

  function vm_get_grid_z(this, grid, z) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    double precision, dimension(:), intent(out) :: z
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    real(c_double), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(z), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_z, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) z = buffer(1:size(z))
  end function vm_get_grid_z

  function vm_get_grid_edge_nodes(this, grid, edge_nodes) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, dimension(:), intent(out) :: edge_nodes
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    integer(c_int), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(edge_nodes), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_edge_nodes, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) edge_nodes = buffer(1:size(edge_nodes))
  end function vm_get_grid_edge_nodes

  function vm_get_grid_face_edges(this, grid, face_edges) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, dimension(:), intent(out) :: face_edges
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    integer(c_int), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(face_edges), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_face_edges, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) face_edges = buffer(1:size(face_edges))
  end function vm_get_grid_face_edges

  function vm_get_grid_face_nodes(this, grid, face_nodes) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, dimension(:), intent(out) :: face_nodes
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    integer(c_int), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(face_nodes), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_face_nodes, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) face_nodes = buffer(1:size(face_nodes))
  end function vm_get_grid_face_nodes

  function vm_get_grid_nodes_per_face(this, grid, nodes_per_face) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    integer, intent(in) :: grid
    integer, dimension(:), intent(out) :: nodes_per_face
    integer :: bmi_status
    procedure(c_of_grid_pointer), pointer :: f
    integer(c_int), target :: cells
    integer(c_int), allocatable, target :: buffer(:)
    bmi_status = BMI_FAILURE
    if (.not. ready(this)) return
    call c_f_procpointer(this%c%get_grid_size, f)
    if (f(c_loc(this%c), int(grid, c_int), c_loc(cells)) /= BMI_SUCCESS) return
    allocate(buffer(max(size(nodes_per_face), int(cells), 3)))
    call c_f_procpointer(this%c%get_grid_nodes_per_face, f)
    bmi_status = f(c_loc(this%c), int(grid, c_int), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) nodes_per_face = buffer(1:size(nodes_per_face))
  end function vm_get_grid_nodes_per_face

  function vm_get_value_int(this, name, dest) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    integer, intent(inout) :: dest(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    integer(c_int), allocatable, target :: buffer(:)
    bmi_status = variable_of(this, name, "int", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(dest) < items) then
       call fail("'" // trim(name) // "' has more values than dest holds")
       return
    end if
    allocate(buffer(items))
    call c_f_procpointer(this%c%get_value, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) dest(1:items) = buffer
  end function vm_get_value_int

  function vm_get_value_float(this, name, dest) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    real, intent(inout) :: dest(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    real(c_float), allocatable, target :: buffer(:)
    bmi_status = variable_of(this, name, "float", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(dest) < items) then
       call fail("'" // trim(name) // "' has more values than dest holds")
       return
    end if
    allocate(buffer(items))
    call c_f_procpointer(this%c%get_value, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) dest(1:items) = buffer
  end function vm_get_value_float

  function vm_get_value_double(this, name, dest) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    double precision, intent(inout) :: dest(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    real(c_double), allocatable, target :: buffer(:)
    bmi_status = variable_of(this, name, "double", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(dest) < items) then
       call fail("'" // trim(name) // "' has more values than dest holds")
       return
    end if
    allocate(buffer(items))
    call c_f_procpointer(this%c%get_value, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer))
    if (bmi_status == BMI_SUCCESS) dest(1:items) = buffer
  end function vm_get_value_double

  function vm_get_value_ptr_int(this, name, dest_ptr) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    integer, pointer, intent(inout) :: dest_ptr(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    type(c_ptr), target :: p
    bmi_status = variable_of(this, name, "int", items)
    if (bmi_status /= BMI_SUCCESS) return
    call c_f_procpointer(this%c%get_value_ptr, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(p))
    if (bmi_status == BMI_SUCCESS) call c_f_pointer(p, dest_ptr, [items])
  end function vm_get_value_ptr_int

  function vm_get_value_ptr_float(this, name, dest_ptr) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    real, pointer, intent(inout) :: dest_ptr(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    type(c_ptr), target :: p
    bmi_status = variable_of(this, name, "float", items)
    if (bmi_status /= BMI_SUCCESS) return
    call c_f_procpointer(this%c%get_value_ptr, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(p))
    if (bmi_status == BMI_SUCCESS) call c_f_pointer(p, dest_ptr, [items])
  end function vm_get_value_ptr_float

  function vm_get_value_ptr_double(this, name, dest_ptr) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    double precision, pointer, intent(inout) :: dest_ptr(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    type(c_ptr), target :: p
    bmi_status = variable_of(this, name, "double", items)
    if (bmi_status /= BMI_SUCCESS) return
    call c_f_procpointer(this%c%get_value_ptr, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(p))
    if (bmi_status == BMI_SUCCESS) call c_f_pointer(p, dest_ptr, [items])
  end function vm_get_value_ptr_double

  function vm_get_value_at_indices_int(this, name, dest, inds) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    integer, intent(inout) :: dest(:)
    integer, intent(in) :: inds(:)
    integer :: bmi_status
    procedure(c_of_name_at), pointer :: f
    integer :: items
    integer(c_int), allocatable, target :: buffer(:)
    integer(c_int), allocatable, target :: zero_based(:)
    bmi_status = variable_of(this, name, "int", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(dest) < size(inds)) then
       call fail('fewer places in dest than indices')
       return
    end if
    allocate(buffer(size(inds)), zero_based(size(inds)))
    zero_based = inds - 1
    call c_f_procpointer(this%c%get_value_at_indices, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer), c_loc(zero_based), int(size(inds), c_int))
    if (bmi_status == BMI_SUCCESS) dest(1:size(inds)) = buffer
  end function vm_get_value_at_indices_int

  function vm_get_value_at_indices_float(this, name, dest, inds) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    real, intent(inout) :: dest(:)
    integer, intent(in) :: inds(:)
    integer :: bmi_status
    procedure(c_of_name_at), pointer :: f
    integer :: items
    real(c_float), allocatable, target :: buffer(:)
    integer(c_int), allocatable, target :: zero_based(:)
    bmi_status = variable_of(this, name, "float", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(dest) < size(inds)) then
       call fail('fewer places in dest than indices')
       return
    end if
    allocate(buffer(size(inds)), zero_based(size(inds)))
    zero_based = inds - 1
    call c_f_procpointer(this%c%get_value_at_indices, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer), c_loc(zero_based), int(size(inds), c_int))
    if (bmi_status == BMI_SUCCESS) dest(1:size(inds)) = buffer
  end function vm_get_value_at_indices_float

  function vm_get_value_at_indices_double(this, name, dest, inds) result(bmi_status)
    class(velmoran_component), intent(in) :: this
    character(len=*), intent(in) :: name
    double precision, intent(inout) :: dest(:)
    integer, intent(in) :: inds(:)
    integer :: bmi_status
    procedure(c_of_name_at), pointer :: f
    integer :: items
    real(c_double), allocatable, target :: buffer(:)
    integer(c_int), allocatable, target :: zero_based(:)
    bmi_status = variable_of(this, name, "double", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(dest) < size(inds)) then
       call fail('fewer places in dest than indices')
       return
    end if
    allocate(buffer(size(inds)), zero_based(size(inds)))
    zero_based = inds - 1
    call c_f_procpointer(this%c%get_value_at_indices, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer), c_loc(zero_based), int(size(inds), c_int))
    if (bmi_status == BMI_SUCCESS) dest(1:size(inds)) = buffer
  end function vm_get_value_at_indices_double

  function vm_set_value_int(this, name, src) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    character(len=*), intent(in) :: name
    integer, intent(in) :: src(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    integer(c_int), allocatable, target :: buffer(:)
    bmi_status = variable_of(this, name, "int", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(src) < items) then
       call fail("'" // trim(name) // "' takes more values than src holds")
       return
    end if
    allocate(buffer(items))
    buffer = src(1:items)
    call c_f_procpointer(this%c%set_value, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer))
  end function vm_set_value_int

  function vm_set_value_float(this, name, src) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    character(len=*), intent(in) :: name
    real, intent(in) :: src(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    real(c_float), allocatable, target :: buffer(:)
    bmi_status = variable_of(this, name, "float", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(src) < items) then
       call fail("'" // trim(name) // "' takes more values than src holds")
       return
    end if
    allocate(buffer(items))
    buffer = src(1:items)
    call c_f_procpointer(this%c%set_value, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer))
  end function vm_set_value_float

  function vm_set_value_double(this, name, src) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    character(len=*), intent(in) :: name
    double precision, intent(in) :: src(:)
    integer :: bmi_status
    procedure(c_of_name_pointer), pointer :: f
    integer :: items
    real(c_double), allocatable, target :: buffer(:)
    bmi_status = variable_of(this, name, "double", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(src) < items) then
       call fail("'" // trim(name) // "' takes more values than src holds")
       return
    end if
    allocate(buffer(items))
    buffer = src(1:items)
    call c_f_procpointer(this%c%set_value, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(buffer))
  end function vm_set_value_double

  function vm_set_value_at_indices_int(this, name, inds, src) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    character(len=*), intent(in) :: name
    integer, intent(in) :: inds(:)
    integer, intent(in) :: src(:)
    integer :: bmi_status
    procedure(c_of_name_set_at), pointer :: f
    integer :: items
    integer(c_int), allocatable, target :: buffer(:)
    integer(c_int), allocatable, target :: zero_based(:)
    bmi_status = variable_of(this, name, "int", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(src) < size(inds)) then
       call fail('fewer values in src than indices')
       return
    end if
    allocate(buffer(size(inds)), zero_based(size(inds)))
    buffer = src(1:size(inds))
    zero_based = inds - 1
    call c_f_procpointer(this%c%set_value_at_indices, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(zero_based), int(size(inds), c_int), c_loc(buffer))
  end function vm_set_value_at_indices_int

  function vm_set_value_at_indices_float(this, name, inds, src) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    character(len=*), intent(in) :: name
    integer, intent(in) :: inds(:)
    real, intent(in) :: src(:)
    integer :: bmi_status
    procedure(c_of_name_set_at), pointer :: f
    integer :: items
    real(c_float), allocatable, target :: buffer(:)
    integer(c_int), allocatable, target :: zero_based(:)
    bmi_status = variable_of(this, name, "float", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(src) < size(inds)) then
       call fail('fewer values in src than indices')
       return
    end if
    allocate(buffer(size(inds)), zero_based(size(inds)))
    buffer = src(1:size(inds))
    zero_based = inds - 1
    call c_f_procpointer(this%c%set_value_at_indices, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(zero_based), int(size(inds), c_int), c_loc(buffer))
  end function vm_set_value_at_indices_float

  function vm_set_value_at_indices_double(this, name, inds, src) result(bmi_status)
    class(velmoran_component), intent(inout) :: this
    character(len=*), intent(in) :: name
    integer, intent(in) :: inds(:)
    double precision, intent(in) :: src(:)
    integer :: bmi_status
    procedure(c_of_name_set_at), pointer :: f
    integer :: items
    real(c_double), allocatable, target :: buffer(:)
    integer(c_int), allocatable, target :: zero_based(:)
    bmi_status = variable_of(this, name, "double", items)
    if (bmi_status /= BMI_SUCCESS) return
    bmi_status = BMI_FAILURE
    if (size(src) < size(inds)) then
       call fail('fewer values in src than indices')
       return
    end if
    allocate(buffer(size(inds)), zero_based(size(inds)))
    buffer = src(1:size(inds))
    zero_based = inds - 1
    call c_f_procpointer(this%c%set_value_at_indices, f)
    bmi_status = f(c_loc(this%c), c_name(name), c_loc(zero_based), int(size(inds), c_int), c_loc(buffer))
  end function vm_set_value_at_indices_double

end module bmi_velmoran
