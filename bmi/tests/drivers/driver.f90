! A Fortran framework's use of the components: each one a class(bmi) of
! bmif_2_0 (bmi_velmoran's types, on libvelmoran_bmi), driven through the
! abstract type's functions alone, writing the drivers' common text
! (driver.cpp), with indices counted from 1.
!   driver_fortran SAND_CONFIG MUD_CONFIG OUT
program driver
  use, intrinsic :: iso_fortran_env, only: int64, real64, error_unit
  use bmif_2_0
  use bmi_velmoran
  implicit none
  class(bmi), allocatable :: model
  character(len=4096) :: sand_config, mud_config, out_file
  integer :: out
  if (command_argument_count() /= 3) then
     write (error_unit, '(a)') 'usage: driver_fortran SAND_CONFIG MUD_CONFIG OUT'
     stop 2
  end if
  call get_command_argument(1, sand_config)
  call get_command_argument(2, mud_config)
  call get_command_argument(3, out_file)
  open (newunit=out, file=trim(out_file), status='replace', action='write')
  allocate (bmi_velmoran_sand_transport :: model)
  call drive(model, trim(sand_config))
  deallocate (model)
  allocate (bmi_velmoran_mud_bed :: model)
  call drive(model, trim(mud_config))
  deallocate (model)
  close (out)

contains

  subroutine check(status, what)
    integer, intent(in) :: status
    character(len=*), intent(in) :: what
    if (status /= BMI_SUCCESS) then
       write (error_unit, '(a)') what // ' failed: ' // velmoran_bmi_last_error()
       error stop 1
    end if
  end subroutine check

  subroutine hex(x)
    double precision, intent(in) :: x
    write (out, '(1x,z16.16)', advance='no') transfer(x, 0_int64)
  end subroutine hex

  subroutine number(n)
    integer, intent(in) :: n
    character(len=16) :: text
    write (text, '(i0)') n
    write (out, '(1x,a)', advance='no') trim(text)
  end subroutine number

  subroutine print_values(m)
    class(bmi), intent(inout) :: m
    character(len=BMI_MAX_VAR_NAME), pointer :: names(:)
    character(len=BMI_MAX_TYPE_NAME) :: type
    double precision :: t, two(2)
    double precision, allocatable :: v(:)
    double precision, pointer :: live(:)
    integer, allocatable :: codes(:)
    integer :: k, nbytes, itemsize, n
    call check(m%get_current_time(t), 'get_current_time')
    call hex(t)
    write (out, '(a)') ' time'
    call check(m%get_output_var_names(names), 'get_output_var_names')
    do k = 1, size(names)
       call check(m%get_var_type(trim(names(k)), type), 'get_var_type')
       call check(m%get_var_nbytes(trim(names(k)), nbytes), 'get_var_nbytes')
       call check(m%get_var_itemsize(trim(names(k)), itemsize), 'get_var_itemsize')
       n = nbytes / itemsize
       write (out, '(a)', advance='no') 'value ' // trim(names(k))
       if (type == 'integer') then
          allocate (codes(n))
          call check(m%get_value_int(trim(names(k)), codes), 'get_value_int')
          do n = 1, size(codes)
             call number(codes(n))
          end do
          deallocate (codes)
       else
          allocate (v(n))
          call check(m%get_value_double(trim(names(k)), v), 'get_value_double')
          do n = 1, size(v)
             call hex(v(n))
          end do
          ! The live array and two cells by index, the same numbers.
          call check(m%get_value_ptr_double(trim(names(k)), live), 'get_value_ptr_double')
          call check(m%get_value_at_indices_double(trim(names(k)), two, [size(v), 1]), &
               'get_value_at_indices_double')
          if (any(transfer(live, 0_int64, size(v)) /= transfer(v, 0_int64, size(v))) .or. &
               transfer(two(1), 0_int64) /= transfer(v(size(v)), 0_int64) .or. &
               transfer(two(2), 0_int64) /= transfer(v(1), 0_int64)) &
               write (out, '(a)', advance='no') ' MISMATCH'
          deallocate (v)
       end if
       write (out, '(a)') ''
    end do
  end subroutine print_values

  subroutine drive(m, config)
    class(bmi), intent(inout) :: m
    character(len=*), intent(in) :: config
    character(len=BMI_MAX_COMPONENT_NAME), pointer :: name
    character(len=BMI_MAX_VAR_NAME), pointer :: names(:)
    character(len=BMI_MAX_UNITS_NAME) :: units, location, type
    integer :: inputs, outputs, pass, k, grid, itemsize, nbytes, shape(2), rank, size_
    double precision :: spacing(2), origin(2), t, dt
    double precision, allocatable :: x(:), y(:)
    call check(m%initialize(config), 'initialize')
    call check(m%get_component_name(name), 'get_component_name')
    write (out, '(a)') 'component ' // trim(name)
    call check(m%get_input_item_count(inputs), 'get_input_item_count')
    call check(m%get_output_item_count(outputs), 'get_output_item_count')
    write (out, '(a)', advance='no') 'inputs'
    call number(inputs)
    write (out, '(a)', advance='no') ' outputs'
    call number(outputs)
    write (out, '(a)') ''
    do pass = 1, 2
       if (pass == 1) then
          call check(m%get_input_var_names(names), 'get_input_var_names')
       else
          call check(m%get_output_var_names(names), 'get_output_var_names')
       end if
       do k = 1, size(names)
          call check(m%get_var_units(trim(names(k)), units), 'get_var_units')
          call check(m%get_var_grid(trim(names(k)), grid), 'get_var_grid')
          call check(m%get_var_itemsize(trim(names(k)), itemsize), 'get_var_itemsize')
          call check(m%get_var_nbytes(trim(names(k)), nbytes), 'get_var_nbytes')
          call check(m%get_var_location(trim(names(k)), location), 'get_var_location')
          if (pass == 1) then
             write (out, '(a)', advance='no') 'input '
          else
             write (out, '(a)', advance='no') 'output '
          end if
          write (out, '(a)', advance='no') trim(names(k)) // ' [' // trim(units) // '] grid'
          call number(grid)
          write (out, '(a)', advance='no') ' itemsize'
          call number(itemsize)
          write (out, '(a)', advance='no') ' nbytes'
          call number(nbytes)
          write (out, '(a)') ' ' // trim(location)
       end do
    end do
    call check(m%get_grid_shape(0, shape), 'get_grid_shape')
    call check(m%get_grid_type(0, type), 'get_grid_type')
    call check(m%get_grid_rank(0, rank), 'get_grid_rank')
    call check(m%get_grid_size(0, size_), 'get_grid_size')
    write (out, '(a)', advance='no') 'grid 0 ' // trim(type) // ' rank'
    call number(rank)
    write (out, '(a)', advance='no') ' size'
    call number(size_)
    write (out, '(a)', advance='no') ' shape'
    call number(shape(1))
    call number(shape(2))
    write (out, '(a)') ''
    call check(m%get_grid_spacing(0, spacing), 'get_grid_spacing')
    call check(m%get_grid_origin(0, origin), 'get_grid_origin')
    allocate (x(shape(2)), y(shape(1)))
    call check(m%get_grid_x(0, x), 'get_grid_x')
    call check(m%get_grid_y(0, y), 'get_grid_y')
    write (out, '(a)', advance='no') 'spacing origin x y'
    call hex(spacing(1))
    call hex(spacing(2))
    call hex(origin(1))
    call hex(origin(2))
    do k = 1, shape(2)
       call hex(x(k))
    end do
    do k = 1, shape(1)
       call hex(y(k))
    end do
    write (out, '(a)') ''
    write (out, '(a)', advance='no') 'times'
    call check(m%get_start_time(t), 'get_start_time')
    call hex(t)
    call check(m%get_end_time(t), 'get_end_time')
    call hex(t)
    call check(m%get_time_step(dt), 'get_time_step')
    call hex(dt)
    call check(m%get_time_units(units), 'get_time_units')
    write (out, '(a)') ' ' // trim(units)
    ! Two cells of another depth: a deep one and a shallow one.
    call check(m%set_value_at_indices_double('sea_water__depth', [2, 7], [25.0d0, 3.0d0]), &
         'set_value_at_indices_double')
    do k = 1, 3
       call check(m%update(), 'update')
       call print_values(m)
    end do
    call check(m%get_current_time(t), 'get_current_time')
    call check(m%update_until(t + 0.5d0 * dt), 'update_until')
    call print_values(m)
    call check(m%finalize(), 'finalize')
  end subroutine drive

end program driver
